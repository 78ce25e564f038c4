// The plug-in's objects through its exported factory, and its files,
// languages and report channel.

#include "OcrTestSupport.h"

#include "textsight/CProcessParams.h"
#include "textsight/OcrFiles.h"
#include "textsight/OcrReport.h"

#include <ocrengine/Engine.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstring>

using namespace ocrtest;

TEST(OcrPlugin, FactoryAndObjectsKeepTheirConventions)
{
    nsVellum::IPDFOcrFactory *factory = newFactory();
    ASSERT_NE(factory, nullptr) << ::dlerror();
    void *untouched = reinterpret_cast<void *>(0x1234);
    EXPECT_FALSE(factory->QueryProperty(nsVellum::use_crt_heap_guid, &untouched));
    EXPECT_EQ(untouched, reinterpret_cast<void *>(0x1234));
    EXPECT_EQ(factory->AddRef(), 2);
    EXPECT_EQ(factory->Release(), 1);

    int32_t code = -5;
    nsVellum::IPDFOcrProcessor *first = factory->CreateOcrPdfProcesser(&code);
    EXPECT_EQ(code, 0);
    nsVellum::IPDFOcrProcessor *second = factory->CreateOcrPdfProcesser(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The factory goes; the first processor lives on while it is held.
    EXPECT_EQ(factory->Release(), 0);
    EXPECT_EQ(first->AddRef(), 2);
    EXPECT_EQ(first->Release(), 1);
    EXPECT_EQ(first->Cancel(), 0);
    EXPECT_EQ(first->Reset(), 0);
    EXPECT_EQ(first->SetRecogniseLanguage(nullptr, 0), 0);
    EXPECT_EQ(second->Release(), 0);
    EXPECT_EQ(first->Release(), 0);
}

TEST(OcrPlugin, LanguageIdsGiveEngineNamesAndCodes)
{
    struct Case {
        std::vector<int32_t> ids;
        std::u32string names;
        std::string codes;
    };
    const Case cases[] = {
        {{5, 7}, U"English,German", "eng+deu"},
        {{11}, U"PortugueseBrazilian,PortugueseStandard", "por"},
        {{12}, U"Romanian,RomanianMoldavia", "ron"},
        {{13}, U"Russian,RussianOldSpelling", "rus"},
        {{100, 5}, U"ChinesePRC+English,English", "chi_sim+eng"},
        {{101}, U"ChineseTaiwan+English", "chi_tra+eng"},
        {{102}, U"Japanese+English", "jpn+eng"},
        {{18, 19, 3}, U"Dutch,Hungarian,Czech", "nld+hun+ces"},
        {{1, 2, 4, 8}, U"Bulgarian,Catalan,Croatian,Greek", "bul+cat+hrv+ell"},
        {{14, 15, 16, 17}, U"Slovak,Spanish,Turkish,Ukrainian", "slk+spa+tur+ukr"},
        {{6, 9, 10}, U"French,Italian,Polish", "fra+ita+pol"},
        {{103, 104, 105}, U"Korean,Thai,Vietnamese", "kor+tha+vie"},
        {{42}, U"English", "eng"},
        {{7, 7}, U"German,German", "deu"},
    };
    for (const Case &c : cases) {
        std::u32string names;
        for (size_t i = 0; i < c.ids.size(); ++i)
            names += (i ? U"," : U"") + gxOCR::Language2InternalStr(c.ids[i]);
        EXPECT_EQ(names, c.names);
        std::string error;
        EXPECT_EQ(ocrengine::LanguageCodesFromNames(nsGXPDF::nsOcr::wstring_to_utf8string(names), &error), c.codes)
            << error;
    }
    std::string error;
    EXPECT_EQ(ocrengine::LanguageCodesFromNames("English,Klingon", &error), "");
    EXPECT_NE(error.find("Klingon"), std::string::npos);
}

TEST(OcrPlugin, MissingLanguageDataIsAnEngineError)
{
    // A data folder with English only.
    QTemporaryDir dir;
    const QString system = QString::fromStdString(ocrengine::ResolveDataFolder({}));
    ASSERT_TRUE(QFile::link(system + QStringLiteral("/eng.traineddata"), dir.filePath(QStringLiteral("eng.traineddata"))))
        << "no English language data in " << system.toStdString();
    ocrengine::StartupValues values{dir.path().toStdString()};
    ocrengine::Engine *engine = nullptr;
    ASSERT_EQ(ocrengine::GetEngineObjectEx(&values, &engine), ocrengine::S_OK);
    std::shared_ptr<ocrengine::LanguageDatabase> database;
    engine->CreateLanguageDatabase(&database);
    std::shared_ptr<ocrengine::TextLanguage> language;
    EXPECT_EQ(database->CreateCompoundTextLanguage(U"English", &language), ocrengine::S_OK);
    EXPECT_EQ(language->codes(), "eng");
    EXPECT_LT(database->CreateCompoundTextLanguage(U"English,German", &language), 0);
    std::string description;
    ASSERT_TRUE(ocrengine::GetFREngineErrorInfo(&description));
    EXPECT_NE(description.find("deu.traineddata"), std::string::npos) << description;
    delete engine;
    EXPECT_EQ(ocrengine::DeinitializeEngine(), ocrengine::S_OK);

    // Without English data the engine does not start, and says why.
    QTemporaryDir bare;
    values.dataFolder = bare.path().toStdString();
    EXPECT_LT(ocrengine::GetEngineObjectEx(&values, &engine), 0);
    EXPECT_EQ(engine, nullptr);
    ASSERT_TRUE(ocrengine::GetFREngineErrorInfo(&description));
    EXPECT_NE(description.find("eng.traineddata"), std::string::npos) << description;
}

TEST(OcrPlugin, ReportsGoToStandardErrorInTheirFormat)
{
    struct Case {
        std::function<void()> report;
        std::string expected;
    };
    const Case cases[] = {
        {[] {
             gxOCR::CProcessParams params;
             const nsVellum::RecogniseLanguageEnum english = nsVellum::RecogniseLanguageEnglish;
             params.SetRecogniseLanguages(&english, 1);
         },
         "\nError : SetRecogniseLanguages() : Can not set languages without initialize the engine. \n"},
        {[] { gxOCR::__ReportMessageWithDesc(gxOCR::ReportError, std::string("Get instance of FREngine failed"),
                                             std::string("no data"), nullptr, "LoadFREngine", 0); },
         "\nError : LoadFREngine() : Get instance of FREngine failed details : no data.\n"},
        {[] { gxOCR::__ReportMessage(gxOCR::ReportWarning, std::string(), "file.cpp", "Init", 12); },
         "\nfile.cpp(12) : Warning : Init(), line 12 : no error message. \n"},
        {[] { gxOCR::__ReportMessage(7, std::string("ignored"), nullptr, "Init", 0); }, ""},
    };
    for (const Case &c : cases) {
        ::testing::internal::CaptureStderr();
        c.report();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
    }
    // The engine's own failure to start is reported with its description.
    ::testing::internal::CaptureStderr();
    const char *saved = std::getenv("TESSDATA_PREFIX");
    const std::string keep = saved ? saved : "";
    QTemporaryDir bare;
    ::setenv("TESSDATA_PREFIX", bare.path().toUtf8().constData(), 1);
    EXPECT_FALSE(LoadFREngine({}));
    saved ? ::setenv("TESSDATA_PREFIX", keep.c_str(), 1) : ::unsetenv("TESSDATA_PREFIX");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\nError : LoadFREngine() : Get instance of FREngine failed details : no English language data "
              "(eng.traineddata) in " + bare.path().toStdString() + ".\n");
}

TEST(OcrPlugin, PageImageFilesAndStreams)
{
    QTemporaryDir dir;
    // A letter page at 144 dpi: header and pixels as the engine reads them.
    const int32_t width = 1224, height = 1584;
    std::vector<uint8_t> samples(size_t(width) * height * 4);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i % 4 == 3) ? 255 : uint8_t((i * 7) % 251);
    const std::u32string path = nsGXPDF::nsOcr::str_convert(dir.filePath(QStringLiteral("page.bmp")).toStdString());
    ASSERT_TRUE(SaveImage(samples.data(), samples.size(), width, height, path));
    QFile file(dir.filePath(QStringLiteral("page.bmp")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 54 + 7755264);
    auto i32 = [&](int at) { return qFromLittleEndian<int32_t>(bytes.constData() + at); };
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(i32(2), 54 + 7755264);
    EXPECT_EQ(i32(10), 54);
    EXPECT_EQ(i32(18), width);
    EXPECT_EQ(i32(22), -1584);
    EXPECT_EQ(qFromLittleEndian<int16_t>(bytes.constData() + 28), 32);
    EXPECT_EQ(std::memcmp(bytes.constData() + 54, samples.data(), samples.size()), 0);
    EXPECT_FALSE(SaveImage(nullptr, 0, 1, 1, path));

    // Temporary names: files of the plug-in's own 0700 folder, 0600 each.
    std::u32string name;
    ASSERT_TRUE(nsGXPDF::nsOcr::__GetTempFileName(name));
    const QFileInfo temp(QString::fromStdString(nsGXPDF::nsOcr::wstring_to_utf8string(name)));
    EXPECT_TRUE(temp.fileName().startsWith(QStringLiteral("ut")));
    EXPECT_EQ(temp.permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFileInfo(temp.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    QFile::remove(temp.filePath());

    nsVellum::CFileStream *stream = nsVellum::CreateFileStream();
    // Without a file every operation answers its failure.
    EXPECT_EQ(stream->GetLength(), -1);
    EXPECT_EQ(stream->Tell(), -1);
    EXPECT_EQ(stream->Seek(0, nsVellum::IPDFStream::SeekBegin), -1);
    char buffer[4];
    EXPECT_EQ(stream->Read(buffer, 4), 0u);
    EXPECT_EQ(stream->Write("abcd", 4), 0u);
    EXPECT_FALSE(stream->Flush());
    EXPECT_EQ(stream->SetLength(3), 0);
    EXPECT_TRUE(stream->CanRead());
    ASSERT_TRUE(stream->Initialize(path, U"rb"));
    EXPECT_FALSE(stream->CanWrite());
    EXPECT_FALSE(stream->Initialize(path, U"r+b")); // the first file stays open
    EXPECT_EQ(stream->GetLength(), 54 + 7755264);
    EXPECT_EQ(stream->Seek(0, nsVellum::IPDFStream::SeekEnd), 0);
    EXPECT_EQ(stream->Tell(), 54 + 7755264);
    ASSERT_EQ(stream->Seek(0, nsVellum::IPDFStream::SeekBegin), 0);
    EXPECT_EQ(stream->Read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "BM");
    EXPECT_TRUE(stream->Close());
    EXPECT_TRUE(stream->Initialize(path, U"r+b"));
    EXPECT_TRUE(stream->CanWrite());
    EXPECT_EQ(stream->SetLength(10), 1);
    EXPECT_EQ(stream->GetLength(), 10);
    EXPECT_EQ(stream->Release(), 0); // closes the file
    nsVellum::CFileStream *missing = nsVellum::CreateFileStream();
    EXPECT_FALSE(missing->Initialize(U"/no/such/folder/x.pdf", U"rb"));
    missing->Release();
}
