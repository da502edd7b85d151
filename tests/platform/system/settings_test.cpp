// The per-user settings store pointed at a temporary folder: what one Settings writes, another
// reads, and the INI file on disk holds it under the section and key the companion programs use.
#include "testsupport.h"

#include "platform/system/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

using testing_system::SettingsFolderTest;

namespace {

// "Section/key" -> raw text, read from the file without QSettings.
QMap<QString, QString> readIni(const QString& path) {
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return values;
    QString section;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            section = line.mid(1, line.size() - 2);
        else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
            values.insert(section + QLatin1Char('/') + line.left(eq), line.mid(eq + 1));
    }
    return values;
}

using SettingsStore = SettingsFolderTest;

TEST_F(SettingsStore, WritesAreSeenByOtherSettingsAndLandInTheIniFile) {
    sys::Settings writer;
    sys::Settings earlier;  // made before the writes
    ASSERT_TRUE(writer.isWritable());
    ASSERT_TRUE(writer.setValue(QStringLiteral("Databases/ladex"), QStringLiteral("/srv/bol/data")));
    ASSERT_TRUE(writer.setValue(QStringLiteral("System/(Main)_Left"), 120));

    // Flushed at once, before any other Settings is made: the file holds both keys in their groups
    // (parentheses are escaped by the INI format, which the companion programs read through the
    // same store).
    const auto ini = readIni(iniPath());
    EXPECT_EQ(ini.value(QStringLiteral("Databases/ladex")), QStringLiteral("/srv/bol/data"));
    EXPECT_EQ(ini.value(QStringLiteral("System/%28Main%29_Left")), QStringLiteral("120"));

    EXPECT_EQ(earlier.string(QStringLiteral("Databases/ladex")), QStringLiteral("/srv/bol/data"));
    sys::Settings later;
    EXPECT_EQ(later.raw().fileName(), iniPath());
    EXPECT_EQ(later.string(QStringLiteral("Databases/ladex")), QStringLiteral("/srv/bol/data"));
    EXPECT_EQ(later.value(QStringLiteral("System/(Main)_Left")).toInt(), 120);
    EXPECT_TRUE(later.contains(QStringLiteral("System/(Main)_Left")));
    EXPECT_FALSE(later.contains(QStringLiteral("System/(Main)_Top")));
    EXPECT_EQ(later.string(QStringLiteral("Databases/missing"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST_F(SettingsStore, RemoveTakesTheKeyOutOfTheFile) {
    sys::Settings settings;
    ASSERT_TRUE(settings.setValue(QStringLiteral("Databases/ladex"), QStringLiteral("/a")));
    ASSERT_TRUE(settings.setValue(QStringLiteral("Databases/uncpoint"), QStringLiteral("/b")));
    settings.remove(QStringLiteral("Databases/ladex"));

    EXPECT_FALSE(sys::Settings().contains(QStringLiteral("Databases/ladex")));
    const auto ini = readIni(iniPath());
    EXPECT_FALSE(ini.contains(QStringLiteral("Databases/ladex")));
    EXPECT_EQ(ini.value(QStringLiteral("Databases/uncpoint")), QStringLiteral("/b"));
}

// Once the program has given its settings up for the run, no write, typed or not, and no removal
// reaches the file, whichever Settings makes it; reading goes on.
TEST_F(SettingsStore, StoppedWritesLeaveTheFileAsItWas) {
    ASSERT_TRUE(sys::Settings().setValue(QStringLiteral("System/(Main)_Left"), 120));
    ASSERT_TRUE(sys::Settings().setValue(QStringLiteral("Search Grid/Layout"), QStringLiteral("kept")));
    const auto before = readIni(iniPath());
    sys::Settings earlier;  // made before the switch
    sys::Settings::stopWrites();
    const sys::Setting<int> left{"System/(Main)_Left", 0};
    EXPECT_FALSE(earlier.setValue(QStringLiteral("System/(Main)_Left"), 400));
    EXPECT_FALSE(sys::Settings().setValue(QStringLiteral("System/(Main)_Top"), 30));
    EXPECT_FALSE(left.set(500));
    sys::Settings().remove(QStringLiteral("Search Grid/Layout"));
    left.remove();
    EXPECT_FALSE(sys::Settings().isWritable());
    const auto after = readIni(iniPath());
    sys::Settings::resumeWrites();
    EXPECT_EQ(after, before);
    EXPECT_EQ(left.get(), 120);
    EXPECT_TRUE(sys::Settings().setValue(QStringLiteral("System/(Main)_Top"), 30));
}

// Several values in one write: those that differ from the stored ones land in the file; when none
// differs the file is not written at all (it keeps its identity on disk), and nothing is refused
// even while writes are stopped.
TEST_F(SettingsStore, SeveralValuesWriteOnlyWhatChanged) {
    const QString left = QStringLiteral("Placement/Left"), top = QStringLiteral("Placement/Top");
    ASSERT_TRUE(sys::Settings().setValues({{left, 120}, {top, 40}}));
    EXPECT_EQ(readIni(iniPath()).value(left), QStringLiteral("120"));
    EXPECT_EQ(readIni(iniPath()).value(top), QStringLiteral("40"));

    struct stat written {};
    ASSERT_EQ(::stat(QFile::encodeName(iniPath()).constData(), &written), 0);
    EXPECT_TRUE(sys::Settings().setValues({{left, 120}, {top, 40}}));
    sys::Settings::stopWrites();
    EXPECT_TRUE(sys::Settings().setValues({{left, 120}, {top, 40}})) << "nothing needed writing";
    EXPECT_FALSE(sys::Settings().setValues({{left, 121}, {top, 40}}));
    sys::Settings::resumeWrites();
    struct stat unchanged {};
    ASSERT_EQ(::stat(QFile::encodeName(iniPath()).constData(), &unchanged), 0);
    EXPECT_EQ(unchanged.st_ino, written.st_ino) << "the file was written again";
    EXPECT_EQ(unchanged.st_mtim.tv_nsec, written.st_mtim.tv_nsec);

    EXPECT_TRUE(sys::Settings().setValues({{left, 120}, {top, 45}}));
    EXPECT_EQ(readIni(iniPath()).value(left), QStringLiteral("120"));
    EXPECT_EQ(readIni(iniPath()).value(top), QStringLiteral("45"));
}

TEST_F(SettingsStore, AnEmptyFolderReturnsToTheUsersOwnStore) {
    sys::Settings::useFolder({});
    const QString file = sys::Settings().raw().fileName();
    EXPECT_FALSE(file.startsWith(dir.path())) << file.toStdString();
#ifndef Q_OS_WIN
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Halvex/Varnel Bill of Lading.ini"))) << file.toStdString();
#endif
}

// A setting declared once with its key and default: the default until stored, then the stored
// value in its type; a stored text that is not of the type gives the default.
TEST_F(SettingsStore, ATypedSettingGivesItsDefaultUntilStored) {
    const sys::Setting<QString> folder{"Databases/ladex", QStringLiteral("/default")};
    const sys::Setting<int> left{"System/(Main)_Left", -1};
    const sys::Setting<bool> hints{"System/Hints", true};

    EXPECT_EQ(folder.get(), QStringLiteral("/default"));
    EXPECT_EQ(left.get(), -1);
    EXPECT_TRUE(hints.get());
    EXPECT_FALSE(folder.isStored());

    ASSERT_TRUE(folder.set(QStringLiteral("/srv/bol")));
    ASSERT_TRUE(left.set(120));
    ASSERT_TRUE(hints.set(false));
    EXPECT_EQ(folder.get(), QStringLiteral("/srv/bol"));
    EXPECT_EQ(left.get(), 120);
    EXPECT_FALSE(hints.get());
    const auto ini = readIni(iniPath());
    EXPECT_EQ(ini.value(QStringLiteral("Databases/ladex")), QStringLiteral("/srv/bol")) << "under the same key";

    const struct {
        const char* stored;
        int asInt;
        bool asBool;
    } cases[] = {{"7", 7, true},     {"0", 0, false},      {"1", 1, true},
                 {"true", -1, true}, {"False", -1, false}, {"abc", -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(sys::Settings().setValue(left.key(), QString::fromLatin1(c.stored)));
        ASSERT_TRUE(sys::Settings().setValue(hints.key(), QString::fromLatin1(c.stored)));
        EXPECT_EQ(left.get(), c.asInt);
        EXPECT_EQ(hints.get(), c.asBool);
    }

    folder.remove();
    EXPECT_FALSE(folder.isStored());
    EXPECT_EQ(folder.get(), QStringLiteral("/default"));
}

// A store that cannot be written reports it, both when asked and on every write.
struct UnwritableCase {
    const char* name;
    // Makes the store unwritable; returns the path whose write access decides the case, or an
    // empty string when no user can write it.
    std::function<QString(const QString& iniPath)> prepare;
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnwritableStore : public SettingsFolderTest, public ::testing::WithParamInterface<UnwritableCase> {
protected:
    void TearDown() override {
        // Give the temporary folder back its permissions so that it can be removed.
        for (const QString& path : {QFileInfo(iniPath()).absolutePath(), iniPath()})
            ::chmod(QFile::encodeName(path).constData(), 0700);
        SettingsFolderTest::TearDown();
    }
};

TEST_P(UnwritableStore, ReportsFalse) {
    const QString decisive = GetParam().prepare(iniPath());
    if (!decisive.isEmpty() && ::access(QFile::encodeName(decisive).constData(), W_OK) == 0)
        GTEST_SKIP() << "this user may write " << decisive.toStdString() << " whatever its permissions";

    sys::Settings settings;
    EXPECT_FALSE(settings.isWritable());
    EXPECT_FALSE(settings.setValue(QStringLiteral("Databases/ladex"), QStringLiteral("/new")));
    EXPECT_NE(sys::Settings().string(QStringLiteral("Databases/ladex")), QStringLiteral("/new"));
}

QString makeFolder(const QString& path) {
    QDir().mkpath(path);
    return path;
}

QString writeOldFile(const QString& iniPath) {
    makeFolder(QFileInfo(iniPath).absolutePath());
    QFile file(iniPath);
    if (file.open(QIODevice::WriteOnly)) file.write("[Databases]\nladex=/old\n");
    return iniPath;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableStore,
                         ::testing::Values(
                             // A folder where the file should be: unwritable even for the superuser.
                             UnwritableCase{"FolderInPlaceOfTheFile",
                                            [](const QString& ini) {
                                                makeFolder(ini);
                                                return QString();
                                            }},
                             UnwritableCase{"ReadOnlyFolder",
                                            [](const QString& ini) {
                                                const QString folder = makeFolder(QFileInfo(ini).absolutePath());
                                                ::chmod(QFile::encodeName(folder).constData(), 0500);
                                                return folder;
                                            }},
                             UnwritableCase{"ReadOnlyFile",
                                            [](const QString& ini) {
                                                writeOldFile(ini);
                                                ::chmod(QFile::encodeName(ini).constData(), 0400);
                                                return ini;
                                            }}),
                         [](const ::testing::TestParamInfo<UnwritableCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
