// Plain INI files read as written: backslashes, commas and quotes are part of the value.
#include "testsupport.h"

#include "platform/system/inifile.h"

#include <QFile>

namespace {

// The file uses CRLF endings and has a comment line, the same key in another section and a
// repeated key. The cases show that section and key names match regardless of case, and spaces
// around a value are trimmed. Commas and quotes are kept, and only the first occurrence of a key
// counts.
TEST(IniFile, ValuesAreReadAsWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ads.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "; written by the installer\r\n"
            "[Other]\r\n"
            "ladex=wrong section\r\n"
            "[Databases]\r\n"
            "ladex = C:\\Users\\Public\\Documents\\Halvex\\new data\\bol \r\n"
            "list=a,b,\"c\"\r\n"
            "ladex=second occurrence\r\n"
            "[databases2]\r\n"
            "empty=\r\n");
    }
    const struct {
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        {"Databases", "ladex", QStringLiteral("C:\\Users\\Public\\Documents\\Halvex\\new data\\bol")},
        {"DATABASES", "LADEX", QStringLiteral("C:\\Users\\Public\\Documents\\Halvex\\new data\\bol")},
        {"Databases", "list", QStringLiteral("a,b,\"c\"")},
        {"Other", "ladex", QStringLiteral("wrong section")},
        {"databases2", "empty", QString()},
        {"Databases", "missing", QStringLiteral("<fallback>")},
        {"Missing", "ladex", QStringLiteral("<fallback>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(sys::readIniValue(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                    QStringLiteral("<fallback>")),
                  c.expected);
    }
    // A file that does not exist also returns the fallback.
    EXPECT_EQ(sys::readIniValue(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("Databases"),
                                QStringLiteral("ladex"), QStringLiteral("<fallback>")),
              QStringLiteral("<fallback>"));
}

}  // namespace
