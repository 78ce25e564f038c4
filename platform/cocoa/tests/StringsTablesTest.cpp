/*
 * Checks the reading of strings tables and the lookup of a text by key, default value, table name
 * and language. The first test parses one buffer that mixes good entries, comments and broken
 * lines. The second writes small tables into a temporary directory, one folder per language, and
 * follows the fallbacks from the preferred language to English and then to the default value or
 * the key itself.
 */
#include "strings/StringsTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the folders above the file first, since opening a file does not. The assertion needs a
// function returning void, and its failure leaves only this helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(StringsTablesTest, ParsesEntriesCommentsAndEscapes)
{
    // Starts with a UTF-8 byte order mark, which must not become part of the first key. The
    // literal is split after \x96 because a hex escape would otherwise swallow the "ff" that
    // follows.
    const QByteArray text = "\xEF\xBB\xBF\"Open\" = \"\xC3\x96" "ffnen\";\n"
                            "// a comment line\r\n"
                            "/* block\n still comment \"No\" = \"Nein\"; */\n"
                            "  \"Quote \\\"x\\\"\"   =   \"Zitat \\\"x\\\"\" ;\r\n"
                            "\"Two\\nLines\" = \"Zwei\\nZeilen\";\n"
                            "\"Broken = \"kaputt\";\n"
                            "\"NoValue\" = ;\n"
                            "\"Empty\" = \"\";\n";
    const QHash<QString, QString> t = cocoa::StringsTables::parseTable(text);
    EXPECT_EQ(t.value(QStringLiteral("Open")), QString::fromUtf8("\xC3\x96" "ffnen"));
    EXPECT_EQ(t.value(QStringLiteral("Quote \"x\"")), QStringLiteral("Zitat \"x\""));
    EXPECT_EQ(t.value(QStringLiteral("Two\nLines")), QStringLiteral("Zwei\nZeilen"));
    EXPECT_TRUE(t.contains(QStringLiteral("Empty")));
    EXPECT_FALSE(t.contains(QStringLiteral("No")));
    EXPECT_FALSE(t.contains(QStringLiteral("NoValue")));
    // Open, Quote, Two Lines and Empty. The count also shows that the line with the missing quote
    // left no odd key behind and did not stop the entries after it from being read.
    EXPECT_EQ(t.size(), 4);
}

TEST(StringsTablesTest, LooksUpByLanguageWithFallbacks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("de/Localizable.strings")), "\"Save\" = \"Sichern\";\n");
    // The English text differs from its key on purpose, so that an answer from this table can be
    // told from the fallback to the key.
    writeFile(dir.filePath(QStringLiteral("en/Localizable.strings")), "\"Save\" = \"Save it\";\n");
    writeFile(dir.filePath(QStringLiteral("de/Menus.strings")), "\"File\" = \"Ablage\";\n");

    cocoa::StringsTables tables;
    tables.setDirectory(dir.path());
    tables.setPreferredLanguages({QStringLiteral("de_AT")});

    struct Case {
        const char *key, *value, *table, *expected;
    } cases[] = {
        {"Save", "", "Localizable", "Sichern"}, // de_AT falls back to de
        {"Save", "", "", "Sichern"},            // empty table name is Localizable
        {"Missing", "", "Localizable", "Missing"},
        {"Missing", "Given", "Localizable", "Given"},
        {"File", "", "Menus", "Ablage"},
        {"Save", "", "Menus", "Save"},
        {"Save", "", "NoSuchTable", "Save"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tables.localizedStringForKeyValueTable(QString::fromUtf8(c.key), QString::fromUtf8(c.value),
                                                         QString::fromUtf8(c.table)),
                  QString::fromUtf8(c.expected))
            << c.key << " in " << c.table;
    // Names the folder the table was really read from, not the language asked for.
    EXPECT_EQ(tables.languageOfTable(QStringLiteral("Localizable")), QStringLiteral("de"));

    // A language without a folder reads the English table; changing the
    // language drops what was loaded.
    tables.setPreferredLanguages({QStringLiteral("fr_FR")});
    EXPECT_EQ(tables.localizedStringForKeyValueTable(QStringLiteral("Save"), QString(), QString()),
              QStringLiteral("Save it"));
    // Menus exists only in German, so neither French nor English has it, and the language is
    // empty.
    EXPECT_EQ(tables.languageOfTable(QStringLiteral("Menus")), QString());

    // No folder at all: every key answers itself.
    tables.setDirectory(dir.filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(tables.localizedStringForKeyValueTable(QStringLiteral("Save"), QString(), QString()),
              QStringLiteral("Save"));
}
