#pragma once
// Turns an ordered list of input files (PDF, web, rich text, text, images)
// into one PDF whose pages all have the chosen paper size. Runs on a worker
// thread; only the web page steps hop to the main thread.

#include "RPDFFileItemEntity.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <atomic>
#include <memory>
#include <stdexcept>

// Both optional; sent on the creating thread.
class RPDFCreatorProtocol
{
public:
    virtual ~RPDFCreatorProtocol() = default;
    virtual void preProcessFileAtIndexProgressValueErrorCode(unsigned long, double, unsigned long) {}
    virtual void mergeFileWithProgressValue(double) {}
};

// What a renderer asks of the creator between pages.
class RPDFCreatorStopSource
{
public:
    virtual ~RPDFCreatorStopSource() = default;
    virtual bool needStopCreator() const = 0;
};

// Thrown when a creation is started on the main thread.
class RPDFCreatorThreadException : public std::logic_error
{
public:
    RPDFCreatorThreadException();
    static const char *exceptionName();
};

class RPDFCreator : public RPDFCreatorStopSource
{
public:
    RPDFCreator();

    void setDelegate(RPDFCreatorProtocol *delegate) { m_delegate = delegate; }
    QSizeF paperSize() const { return m_paperSize; }
    void setPaperSize(const QSizeF &size) { m_paperSize = size; }
    void setStopCreator(bool stop) { m_stop.store(stop); }
    bool stopCreator() const { return m_stop.load(); }
    bool needStopCreator() const override { return m_stop.load(); }

    QByteArray dataWithFileEntity(const std::shared_ptr<RPDFFileItemEntity> &entity);
    QByteArray dataWithFileEntities(const QList<std::shared_ptr<RPDFFileItemEntity>> &entities);

    // The frame of one page: origin (0, 0) and the size pages are drawn at.
    QRectF displayRect(const QSizeF & = QSizeF()) const;
    void dataRepresentationProgressValue(double value);

    // A zero paper keeps each PDF page's own size; other inputs are made at A4.
    static QSizeF a4Size() { return QSizeF(595.35, 841.95); }

private:
    QList<QByteArray> preProcessFileEntities(const QList<std::shared_ptr<RPDFFileItemEntity>> &entities);
    QList<QByteArray> datasWithFileEntityErrorCode(const RPDFFileItemEntity &entity, unsigned long *code);
    QByteArray mergeFileWithPDFDatas(const QList<QByteArray> &datas);
    QSizeF drawingPaper() const;
    bool keepsPageSizes() const;

    RPDFCreatorProtocol *m_delegate = nullptr;
    QSizeF m_paperSize;
    std::atomic<bool> m_stop{false};
    double m_deviceDPI = 72;
};
