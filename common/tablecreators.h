// The table creators: each builds one table of the data folder from its layout, on a connection of
// its own, and reports a refused creation under the caption "Table Creation Failure".
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace common {

class TableCreators {
public:
    // Shows a failure message (caption, text) to the user; the message service in the programs.
    using FailureReport = std::function<void(const QString& caption, const QString& text)>;

    explicit TableCreators(FailureReport report = {});

    // Builds one table (any name of allTableLayouts) in the folder, given with or without a
    // trailing separator. Without overwrite an existing table is left alone. With overwrite an
    // existing table is replaced; a table file that holds records is first renamed to a backup
    // beside it ("bolh.2026-12-13-101500.adt.bak"), so no record is lost. Stale memo and index
    // files of the name are removed. A refused creation shows "Table <file> Could Not Be Created"
    // and throws the table layer's error.
    void createTable(const QString& table, const QString& folder, bool overwrite);

    void CreateTableBOLD(const QString& folder, bool overwrite) { createTable("BOLD", folder, overwrite); }
    void CreateTableBOLH(const QString& folder, bool overwrite) { createTable("BOLH", folder, overwrite); }
    void CreateTableCARR(const QString& folder, bool overwrite) { createTable("CARR", folder, overwrite); }
    void CreateTableum(const QString& folder, bool overwrite) { createTable("um", folder, overwrite); }
    void CreateTableclas(const QString& folder, bool overwrite) { createTable("clas", folder, overwrite); }
    void CreateTablecons(const QString& folder, bool overwrite) { createTable("cons", folder, overwrite); }
    void CreateTableCTRL(const QString& folder, bool overwrite) { createTable("CTRL", folder, overwrite); }
    void CreateTabledelt(const QString& folder, bool overwrite) { createTable("delt", folder, overwrite); }
    void CreateTabledesc(const QString& folder, bool overwrite) { createTable("desc", folder, overwrite); }
    void CreateTableDFT(const QString& folder, bool overwrite) { createTable("DFT", folder, overwrite); }
    void CreateTableEACC(const QString& folder, bool overwrite) { createTable("EACC", folder, overwrite); }
    void CreateTableFLPW(const QString& folder, bool overwrite) { createTable("FLPW", folder, overwrite); }
    void CreateTableIMPBOL(const QString& folder, bool overwrite) { createTable("IMPBOL", folder, overwrite); }
    void CreateTablelbls(const QString& folder, bool overwrite) { createTable("lbls", folder, overwrite); }
    void CreateTablelegl(const QString& folder, bool overwrite) { createTable("legl", folder, overwrite); }
    void CreateTableman(const QString& folder, bool overwrite) { createTable("man", folder, overwrite); }
    void CreateTableplac(const QString& folder, bool overwrite) { createTable("plac", folder, overwrite); }
    void CreateTablePRGD(const QString& folder, bool overwrite) { createTable("PRGD", folder, overwrite); }
    void CreateTablePRGH(const QString& folder, bool overwrite) { createTable("PRGH", folder, overwrite); }
    void CreateTablesicd(const QString& folder, bool overwrite) { createTable("sicd", folder, overwrite); }
    void CreateTablesys(const QString& folder, bool overwrite) { createTable("sys", folder, overwrite); }
    void CreateTablethir(const QString& folder, bool overwrite) { createTable("thir", folder, overwrite); }
    void CreateTableRBTABLE(const QString& folder, bool overwrite) { createTable("rbTable", folder, overwrite); }
    void CreateTableRBFIELD(const QString& folder, bool overwrite) { createTable("rbField", folder, overwrite); }
    void CreateTableRBFOLDER(const QString& folder, bool overwrite) { createTable("rbFolder", folder, overwrite); }
    void CreateTableRBITEM(const QString& folder, bool overwrite) { createTable("rbItem", folder, overwrite); }
    void CreateTableRBJOIN(const QString& folder, bool overwrite) { createTable("rbJoin", folder, overwrite); }
    void CreateTableUSER01(const QString& folder, bool overwrite) { createTable("USER01", folder, overwrite); }
    void CreateTableUSER02(const QString& folder, bool overwrite) { createTable("USER02", folder, overwrite); }
    void CreateTableUSER03(const QString& folder, bool overwrite) { createTable("USER03", folder, overwrite); }
    void CreateTableUSER04(const QString& folder, bool overwrite) { createTable("USER04", folder, overwrite); }
    void CreateTableUSER05(const QString& folder, bool overwrite) { createTable("USER05", folder, overwrite); }
    void CreateTableUSER06(const QString& folder, bool overwrite) { createTable("USER06", folder, overwrite); }
    void CreateTableUSER07(const QString& folder, bool overwrite) { createTable("USER07", folder, overwrite); }
    void CreateTableUSER08(const QString& folder, bool overwrite) { createTable("USER08", folder, overwrite); }
    void CreateTableUSER09(const QString& folder, bool overwrite) { createTable("USER09", folder, overwrite); }
    void CreateTableUSER11(const QString& folder, bool overwrite) { createTable("USER11", folder, overwrite); }
    void CreateTablePROC(const QString& folder, bool overwrite) { createTable("proc", folder, overwrite); }

    // All 38 creators in their fixed order; stops at the first failure (the error passes on).
    void CreateAllTables(const QString& folder, bool overwrite);
    // The pick-list creators USER01 ... USER09, USER11.
    void CreateUserTables(const QString& folder, bool overwrite);

    // The table names of CreateAllTables, in order.
    static const QStringList& allTablesInOrder();
    // "Table BOLD.ADT Could Not Be Created", "Table um.adt Could Not Be Created", ...
    static QString failureMessage(const QString& table);

private:
    FailureReport report_;
};

namespace detail {
// Makes room for a new table file: a file that holds records is renamed to a backup beside it, an
// empty one is deleted, and stale memo and index files of the name are removed. Returns the
// backup's path, empty when nothing was kept. Shared with the re-creators.
QString clearTableFiles(const QString& folder, const QString& table);
}  // namespace detail

}  // namespace common
