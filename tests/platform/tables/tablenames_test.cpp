// A table name is a plain file name of the data folder: the layer refuses any other before a path
// is built from it, so no file outside the folder is ever opened, made or deleted.
#include "testfolder.h"

#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace testing_tables;
using tables::TableError;

namespace {

class TableNames : public TablesTest {};

TEST_F(TableNames, ANameWithAPathIsRefusedEverywhere) {
    // A table file beside the data folder that a crafted name would reach.
    const QString data = QDir(folder()).filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    tables::createTable(folder(), counterLayout());
    ASSERT_TRUE(QFile::exists(QDir(folder()).filePath("ctrl.adt")));
    tables::Database db(data);
    const QStringList names = {"../CTRL",   "..",     "sub/CTRL",
                               "sub\\CTRL", "C:CTRL", QString("CT") + QChar(0) + "RL",
                               "",          "  ",     QDir(folder()).filePath("CTRL")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto refused = [&](const std::function<void()>& f) {
            try {
                f();
            } catch (const TableError& e) {
                EXPECT_EQ(e.kind(), TableError::Kind::InvalidArgument);
                return true;
            }
            return false;
        };
        EXPECT_TRUE(refused([&] { tables::Dataset(db, name).open(); }));
        EXPECT_TRUE(refused([&] { db.tableExists(name); }));
        EXPECT_TRUE(refused([&] { tables::tableExists(data, name); }));
        EXPECT_TRUE(refused([&] { tables::deleteTableFiles(data, name); }));
        TableLayout l = counterLayout();
        l.name = name;
        EXPECT_TRUE(refused([&] { tables::createTable(data, l); }));
    }
    // Nothing outside the folder was touched, and a plain name still works.
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath("ctrl.adt")));
    EXPECT_TRUE(QDir(data).entryList(QDir::Files).filter("ctrl", Qt::CaseInsensitive).isEmpty());
    tables::createTable(data, counterLayout());
    tables::Dataset ds(db, "CTRL");
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
}

}  // namespace
