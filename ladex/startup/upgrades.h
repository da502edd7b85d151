// Bringing an older data folder up to the current layouts at start-up: the system-table switch
// upgrade, the shipper-number conversion, the version check with its writers of defaults, and the
// re-creation of optional tables through the data module.
#pragma once

#include "ladex/startup/programstate.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ui {
class MessageService;
}
namespace common {
class TableCreators;
}

namespace tables {
class Dataset;
}

namespace ladex {

class TDM;

class Upgrades {
public:
    static constexpr const char* kCurrentVersion = "10.10";
    static constexpr const char* kUsersTableMessage = "Error opening User Password File - Contact Support";

    // What opening a table at start-up found, and what the caller may mend.
    enum class Opening { Opened, Missing, OldLayout };
    enum Mend { MendNothing = 0, MendOldLayout = 1, MendMissing = 2 };

    // `hideAlert` hides the main window's alert window; `adminPasswordHash` gives the UPW of a
    // re-created users table (asked for only when one is re-created: hashing takes a moment).
    Upgrades(TDM& dm, ProgramState& state, ui::MessageService& messages, common::TableCreators& creators,
             std::function<void()> hideAlert, std::function<QString()> adminPasswordHash);

    // When sys has an older layout: adds the switches qflag6 ... qflag45 that it lacks, in one
    // restructure, and writes their defaults.
    void systemSwitchUpgrade();
    // For a data version below "08.00": shipper numbers widened to Char 10; report tables created
    // when rbTable.adt is missing.
    void shipperNumberConversion();
    // Opens every table, re-creates missing optional tables, upgrades old layouts, writes defaults and
    // stamps "10.10": the steps of versionSteps() in their order. Throws ProgramEnd where the
    // program ends (after its message).
    void versioncheck();

    // One step of the version check. Each reads the data version that the first step found
    // (version()) and notes when the converted layouts need a new start (restartNeeded()).
    struct VersionStep {
        const char* name;
        void (Upgrades::*run)();
    };
    static const std::vector<VersionStep>& versionSteps();
    void runVersionStep(const VersionStep& step);
    bool restartNeeded() const { return restart_; }

    // Writers of defaults of added fields (use the normalised version V).
    void updcarrierfile();
    void updlblsfile();
    void updleglfile();

    // Re-creators of optional tables through the data module's connection.
    void crtflpwfile();
    void crtImpBOLfile();
    void crtfuserfile(int n);  // 1..9, 11
    void crtfmanfile();
    void crtfprocfile();
    void crtfrptsfile();

    // Opens a dataset. A table whose file does not exist gives Missing and one of an older layout
    // OldLayout, when `mend` lets the caller mend that; every other failure (no permission, held by
    // another program, damaged, a network share that failed for a moment) shows `message` with the
    // reason and ends the program (ProgramEnd), with no file moved or rebuilt.
    Opening open(tables::Dataset& ds, const QString& message, int mend);

    // The data version as normalised by the version check ("7.85" -> "07.85").
    const QString& version() const { return version_; }
    static QString normalisedVersion(const QString& stored);

private:
    // ---- the steps of the version check, in their order ----
    void readDataVersion();
    void rebuildOldPickListTables();
    void openUsers();
    void openMandatoryFieldsAndScheduling();
    void openPickLists();
    void upgradeOrderImport();
    void upgradeCarriers();
    void upgradeBillHeaders();
    void openBillHeaderViews();
    void upgradeBillLines();
    void openBillLineViews();
    void upgradeConsignees();
    void upgradeEmailAccount();
    void openMasterFiles();
    void upgradeDeliverTo();
    void upgradeCaptions();
    void upgradeLegalStatement();
    void openOrderImport();
    void upgradeShippers();
    void turnSecureMailOff();
    void stampCurrentVersion();
    void endForNewStart();

    // What the steps share: a table of an older layout is upgraded (hasOldLayout), a missing or
    // older optional table is made anew (needsRebuild; a null message names the table), and a
    // table that must open ends the program with its message when it does not (openOrEnd).
    bool hasOldLayout(tables::Dataset& ds, const char* message);
    bool needsRebuild(tables::Dataset& ds, const char* message);
    void openOrEnd(tables::Dataset& ds, const char* message);
    void openAllOrEnd(std::initializer_list<std::pair<tables::Dataset*, const char*>> datasets);

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    common::TableCreators& creators_;
    std::function<void()> hideAlert_;
    std::function<QString()> adminPasswordHash_;
    QString version_;
    bool restart_ = false;
};

}  // namespace ladex
