#include "ladex/billentry/companionlaunches.h"

#include "ladex/startup/tdm.h"
#include "platform/system/launcher.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"

namespace ladex {

CompanionLaunches::CompanionLaunches(ui::MessageService& messages, LaunchWindow window)
    : messages_(messages), window_(std::move(window)) {}

CompanionLaunches::~CompanionLaunches() = default;

sys::Launcher& CompanionLaunches::launcher() {
    if (launcher_) return *launcher_;
    if (!ownLauncher_) ownLauncher_ = std::make_unique<sys::ProcessLauncher>();
    return *ownLauncher_;
}

QString CompanionLaunches::program(Companion companion) {
    switch (companion) {
        case Companion::Backup:
        case Companion::Restore:
            return QStringLiteral("vaultkeep");
        case Companion::Purge:
            return QStringLiteral("sweeper");
        case Companion::ResetScreenSettings:
            return QStringLiteral("prefwipe");
    }
    return {};
}

QStringList CompanionLaunches::arguments(Companion companion) {
    switch (companion) {
        case Companion::Backup:
            return {QStringLiteral("B")};
        case Companion::Restore:
            return {QStringLiteral("R")};
        case Companion::Purge:
            return {};
        case Companion::ResetScreenSettings:
            return {QStringLiteral("B")};
    }
    return {};
}

QString CompanionLaunches::cannotStartMessage(const QString& program, const QString& reason) {
    return QStringLiteral("%1 could not be started: %2").arg(program, reason);
}

bool CompanionLaunches::refused(const QString& name, const QString& reason) {
    messages_.show(ui::MessageType::Error, cannotStartMessage(name, reason), ui::Button::Ok);
    return false;
}

bool CompanionLaunches::launch(Companion companion) {
    const QString name = program(companion);
    QString reason;
    // Asked first: a program that cannot be started costs the user nothing.
    if (!launcher().canStart(name, &reason)) return refused(name, reason);
    // The window closes after the start; an open cell whose text its line refuses would keep it
    // open, so it is settled while the window can still say why.
    if (window_.finishCellEdit && !window_.finishCellEdit()) return false;
    const bool purge = companion == Companion::Purge;
    if (purge) {
        // The edits go into the tables before they close, never with them.
        if (window_.postEdits && !window_.postEdits()) return false;
        if (window_.releaseData) window_.releaseData();
    }
    // prefwipe reads the store when it starts and writes it back when it ends: from here on this
    // run writes nothing into it, not even the placements of the windows that close now.
    const bool reset = companion == Companion::ResetScreenSettings;
    if (reset) sys::Settings::stopWrites();
    if (!launcher().start(name, arguments(companion), &reason)) {
        if (reset) sys::Settings::resumeWrites();
        refused(name, reason);
        // Without its data the window has nothing left to show: it closes all the same.
        if (purge && window_.close) window_.close();
        return false;
    }
    if (window_.close) window_.close();
    return true;
}

ui::MenuItem CompanionLaunches::backupItem() {
    return ui::command(QStringLiteral("BackupSaveDataFilestoArchives1"),
                       QStringLiteral("Backup/Save Data Files to Archives"), [this] { launch(Companion::Backup); });
}

ui::MenuItem CompanionLaunches::restoreItem() {
    return ui::command(QStringLiteral("Restore1"), QStringLiteral("Restore Previously Saved Data from Archives"),
                       [this] { launch(Companion::Restore); });
}

ui::MenuItem CompanionLaunches::purgeItem() {
    return ui::command(QStringLiteral("Purge1"), QStringLiteral("Purge/Restore Old BOL's from/to System"),
                       [this] { launch(Companion::Purge); });
}

ui::MenuItem CompanionLaunches::resetScreenSettingsItem() {
    return ui::command(QStringLiteral("TBItem2"), QStringLiteral("Reset All Internal Screen Settings."),
                       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), [this] { launch(Companion::ResetScreenSettings); })
        .withHint(QStringLiteral("This will reset the screen sizing back to the original size as first installed."));
}

void purgeRelease(TDM& dm) {
    for (tables::Query* q : {&dm.QrySumWeight, &dm.SumQuery}) q->close();
    for (tables::Dataset* ds :
         {&dm.dbctrl, &dm.dbConsigned, &dm.dbCarrier, &dm.dbbold, &dm.dbbolhbydate, &dm.dbbolh, &dm.dbClass, &dm.dbDesc,
          &dm.dbThirdParty, &dm.dbplac, &dm.dbDelto, &dm.dbUM, &dm.dblbls, &dm.dbDft})
        ds->close();
    // The rest, and the connection: nothing of ladex keeps a bill table open.
    dm.disconnect();
}

}  // namespace ladex
