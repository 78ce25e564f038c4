/*
 * Holds one counted reference to an engine object for the life of the model object, and a list of
 * delegates it does not own. The constructor takes the reference and the destructor gives it back;
 * copying is deleted, so the two stay paired. Failed engine calls are logged through one helper
 * that turns the last error code into text.
 */
#include "GXPDFObject.h"

#include <QDebug>

GXPDFObject::GXPDFObject(nsVellum::IPDFUnknown *pdfObject)
    : m_pdfObject(pdfObject)
{
    // This reference comes on top of the caller's, so a caller holding one of its own must still
    // release it.
    if (m_pdfObject)
        m_pdfObject->AddRef();
}

GXPDFObject::GXPDFObject(QDataStream &)
{
    qWarning("Invalid deserialization!");
}

void GXPDFObject::encodeWithCoder(QDataStream &) const
{
    qWarning("Invalid serialization\uFF01");
}

GXPDFObject::~GXPDFObject()
{
    if (m_pdfObject)
        m_pdfObject->Release();
}

// A delegate is listed once, so one removeDelegate() takes it out fully and a fan-out reaches it
// once. The list holds bare pointers: a delegate must be removed before it is destroyed.
void GXPDFObject::addDelegate(GXPDFDelegate *delegate)
{
    if (delegate && !delegateHasExist(delegate))
        m_delegates.append(delegate);
}

void GXPDFObject::removeDelegate(GXPDFDelegate *delegate)
{
    m_delegates.removeOne(delegate);
}

void GXPDFObject::clearDelegateList()
{
    m_delegates.clear();
}

bool GXPDFObject::delegateHasExist(GXPDFDelegate *delegate) const
{
    return m_delegates.contains(delegate);
}

QString GXPDFObject::printResult(int64_t code)
{
    // A 32-bit code arrives sign-extended; anything wider is not a code.
    if (code < INT32_MIN || code > int64_t(UINT32_MAX))
        return QStringLiteral("未定义返回值");
    // The cast keeps the low 32 bits, so both forms of a code match: -2147467263 and 2147500033
    // each become 0x80004001.
    switch (static_cast<uint32_t>(code)) {
    case 0x00000000u: return QStringLiteral("成功");
    case 0x80004001u: return QStringLiteral("接口未实现");
    case 0x80004002u: return QStringLiteral("不支持这个接口");
    case 0x80004003u: return QStringLiteral("无效的指针");
    case 0x80020012u: return QStringLiteral("除 0");
    case 0x80070002u: return QStringLiteral("找不到文件");
    case 0x80070003u: return QStringLiteral("找不到目录");
    case 0x8007000Eu: return QStringLiteral("内存不足");
    case 0x80070026u: return QStringLiteral("到达流的末尾");
    case 0x80070057u: return QStringLiteral("非法参数");
    case 0x80070216u: return QStringLiteral("算术错误");
    case 0x800703E9u: return QStringLiteral("堆栈溢出");
    case 0x80090020u: return QStringLiteral("加密错误");
    case 0x80131501u: return QStringLiteral("未知底层错误");
    case 0x80131502u: return QStringLiteral("参数超出有效范围");
    case 0x80131508u: return QStringLiteral("下标超出允许范围");
    case 0x80131509u: return QStringLiteral("不合理的操作");
    case 0x8013150Cu: return QStringLiteral("序列化错误");
    case 0x80131515u: return QStringLiteral("不支持");
    case 0x80131516u: return QStringLiteral("数据溢出");
    case 0x80131522u: return QStringLiteral("无法找到函数入口点");
    case 0x80131534u: return QStringLiteral("对象初始化错误");
    case 0x80131537u: return QStringLiteral("参数格式错误");
    case 0x80131620u: return QStringLiteral("IO 错误");
    default: return QStringLiteral("未定义返回值");
    }
}

void GXPDFObject::logEngineFailure(const char *operation)
{
    // The last error is read inside the check, so with isDebug() false the engine is not asked for
    // it.
    if (isDebug())
        qDebug().noquote() << QStringLiteral("%1:%2").arg(QString::fromUtf8(operation), printResult(GetPdfLastError()));
}
