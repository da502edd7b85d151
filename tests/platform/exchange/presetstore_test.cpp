// Import and export presets kept as files in the data folder.
#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/presetstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace exchange;
using Kind = PresetStore::Kind;

namespace {

// A preset with every part set, including column widths and a non-ASCII column name, so that a
// save and load which drops or mis-encodes anything fails the equality checks.
Preset sample() {
    Preset s;
    s.format = "text";
    s.options.delimiter = ';';
    s.options.titleRow = true;
    s.options.widths = {4, 10};
    s.mapping = {{"Name", "BConsigned"}, {QString::fromUtf8("Straße"), "BConsAdd1"}};
    return s;
}

}  // namespace

TEST(PresetStore, NamesAreCleanedToAPlainFileNameInsideTheFolder) {
    QTemporaryDir dir;
    const PresetStore store(dir.path(), Kind::Import);
    const struct {
        const char* given;
        const char* clean;
    } cases[] = {
        {"SMImport.SMI", "SMImport.SMI"},   {"Import", "Import.SMI"},    {"../../etc/passwd", "passwd.SMI"},
        {"C:\\Temp\\Mine.smi", "Mine.SMI"}, {"a*b?c|d\"e", "abcde.SMI"}, {"..hidden", "hidden.SMI"},
    };
    // The table shows that cleanName keeps only the part after the last forward or back slash and
    // drops characters such as * ? | and quotes. It also removes leading dots and upper-cases or
    // adds the extension: "C:\Temp\Mine.smi" becomes "Mine.SMI" and "Import" becomes "Import.SMI".
    for (const auto& c : cases) EXPECT_EQ(store.cleanName(QString::fromLatin1(c.given)), c.clean) << c.given;
    // A name with nothing left after cleaning throws instead of yielding a bare extension.
    for (const char* bad : {"", "..", "/", "***"})
        EXPECT_THROW(store.cleanName(QString::fromLatin1(bad)), ExchangeError);
    // The extension follows the kind, so an export store gives .SME.
    EXPECT_EQ(PresetStore(dir.path(), Kind::Export).cleanName("Export"), "Export.SME");
}

TEST(PresetStore, SavedLoadedListedAndDeleted) {
    QTemporaryDir dir;
    const PresetStore imports(dir.path(), Kind::Import);
    // The "../" is cleaned away, so the file lands inside the folder and not beside it.
    imports.save("../Mine", sample());
    EXPECT_TRUE(QFile::exists(dir.filePath("Mine.SMI")));
    EXPECT_EQ(imports.names(), QStringList({"Mine.SMI"}));
    EXPECT_EQ(imports.load("Mine.SMI"), sample());
    // An import preset is not offered as an export one.
    EXPECT_TRUE(PresetStore(dir.path(), Kind::Export).names().isEmpty());
    // remove cleans its name the same way, so "Mine" finds Mine.SMI.
    imports.remove("Mine");
    EXPECT_TRUE(imports.names().isEmpty());
}

TEST(PresetStore, ADamagedFileIsRefusedWithAClearMessageAndChangesNothing) {
    QTemporaryDir dir;
    const PresetStore store(dir.path(), Kind::Import);
    // The four damaged files are text that is not JSON, a file of a different kind, an array
    // instead of an object, and a correct header whose mapping holds a number instead of an entry.
    const QByteArray damaged[] = {"not json at all", "{\"kind\":\"something else\"}", "[1,2]",
                                  "{\"kind\":\"bill-of-lading exchange preset\",\"version\":1,"
                                  "\"direction\":\"import\",\"format\":\"text\",\"options\":{},\"mapping\":[7]}"};
    for (const QByteArray& bytes : damaged) {
        QFile f(dir.filePath("Bad.SMI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        try {
            store.load("Bad.SMI");
            ADD_FAILURE() << "loaded " << bytes.toStdString();
        } catch (const ExchangeError& e) {
            EXPECT_TRUE(e.message().contains("damaged")) << e.message().toStdString();
        }
        // The file is reopened for reading after the failed load to show that it still holds
        // exactly the bytes written.
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), bytes);
    }
}

TEST(PresetStore, APresetSavedByOneProgramIsLoadedByAnother) {
    // Each process gets its own config home, so the preset can only reach the second process
    // through the shared data folder.
    QTemporaryDir dir, settingsA, settingsB;
    auto probe = [&](const QString& settings, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", settings);
        p.setProcessEnvironment(env);
        // PRESET_PROBE names the probe program that each process runs.
        p.start(PRESET_PROBE, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    probe(settingsA.path(), {"save", dir.path(), "Shared"});
    // The ";;;" is a separator, then the ';' delimiter, then the next separator.
    EXPECT_EQ(probe(settingsB.path(), {"load", dir.path(), "Shared.SMI"}),
              "text;;;True;Name>BConsigned,Address>BConsAdd1");
}
