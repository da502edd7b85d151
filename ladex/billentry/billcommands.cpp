/*
 * Carries out the main window's bill commands on the data module's datasets: a numbered or keyed
 * new bill, copy, delete, batch and status reset, plus the status lock. The commands first post
 * pending edits. Every write that takes a number or removes a bill then runs in a
 * tables::UnitOfWork over the named tables and datasets, and commit() is called only after each
 * post. Numbers come from numbering_, and afterwards refreshCounters() re-reads the dbctrl and
 * dbsys rows. The hooks view_, statusView_, validate_ and totals_ are optional and are tested
 * before each use.
 */
#include "ladex/billentry/billcommands.h"

#include "common/codes.h"
#include "ladex/billentry/mainwindowcontrols.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/unitofwork.h"
#include "platform/ui/messageservice.h"

#include <QVector>

namespace ladex {

using tables::Dataset;

const QString BillCommands::kCopyWithKeyedNumbers =
    QStringLiteral("Sorry this system cannot copy/new using \nthe modifiable BOL # option enabled.");
const QString BillCommands::kNothingToDelete = QStringLiteral("Cannot Delete record, it does not exist");
const QString BillCommands::kConfirmDelete = QStringLiteral("Are you sure you want to Delete this record?");

namespace {

// A bookmark of 0 is treated as no current row.
bool hasRecord(const Dataset& ds) {
    return ds.isOpen() && ds.bookmark() != 0;
}

}  // namespace

BillCommands::BillCommands(TDM& dm, ProgramState& state, ui::MessageService& messages)
    : dm_(dm), state_(state), messages_(messages), numbering_(dm) {}

// Open edits of the system, header, line and shipper datasets are saved, so the command that
// follows starts from saved rows.
void BillCommands::postPendingEdits() {
    dm_.dbsys.postPending();
    dm_.dbbolh.postPending();
    dm_.dbbold.postPending();
    dm_.dbctrl.postPending();
}

// These are the datasets each numbering unit of work is given; the lines are wrkbold rather than
// dbbold.
QList<Dataset*> BillCommands::billDatasets() {
    return {&dm_.dbbolh, &dm_.wrkbold, &dm_.dbctrl, &dm_.dbsys};
}

void BillCommands::refreshCounters() {
    // Only a positioned row in Browse state is re-read, so an edit in progress is not thrown away.
    for (Dataset* ds : {&dm_.dbctrl, &dm_.dbsys})
        if (hasRecord(*ds) && ds->state() == Dataset::State::Browse) ds->refresh();
}

void BillCommands::insertHeader(qint64 number, bool keyed) {
    Dataset& h = dm_.dbbolh;
    const Dataset& c = dm_.dbctrl;
    h.append();  // the data module's new-record defaults run here
    h.setValue("HBOLNO", number);
    h.setValue("HShipperNo", c.asString("Cshpno"));
    h.setValue("HDate", today());
    h.setValue("HCarrierName", c.value("CdftCarrier"));
    h.setValue("HRoute", c.value("CdftRoute"));
    h.setValue("HSpecIns", c.value("CdftSpecInst"));
    h.setValue("HBOLMessage", c.value("CdftBOLMessage"));
    // A collect bill is paid by the consignee: New leaves the bill-to party off; a keyed number
    // takes it whatever the terms.
    if (!c.asString("cdftBillToName").isEmpty() && (keyed || h.asString("Hprepaid") != QLatin1String("COLLECT"))) {
        // Hprepaid is read after append(), so it holds the new-record default: a default of
        // COLLECT leaves these five fields empty for New but fills them for a keyed number.
        h.setValue("H3rdID", c.value("cdftBillToCD"));
        h.setValue("H3rdPartyName", c.value("cdftBillToName"));
        h.setValue("H3rdPartyAdd1", c.value("cdftBillToAdd1"));
        h.setValue("H3rdPartyAdd2", c.value("cdftBillToAdd2"));
        h.setValue("H3rdPartyAdd3", c.value("cdftBillToAdd3"));
    }
    // HShipperPer is taken from dbflpw's current row only when that row exists and the value is
    // not empty; otherwise the header's default stays.
    if (hasRecord(dm_.dbflpw)) {
        const QString per = dm_.dbflpw.asString("USHIPPERPER");
        if (!per.isEmpty()) h.setValue("HShipperPer", per);
    }
}

qint64 BillCommands::procNEWBOLrec() {
    struct ClearSkipDateFocus {
        ProgramState& state;
        // The destructor clears SkipDateFocus on every way out, including the early returns and an
        // exception, after the flag has been read for the focus step.
        ~ClearSkipDateFocus() { state.SkipDateFocus = false; }
    } clear{state_};

    postPendingEdits();
    // None and both keyed modes return 0 without writing a bill; the keyed modes only ask the view
    // to show the bill-number form.
    switch (numbering_.numbering()) {
        case BolNumbering::None:
            return 0;
        case BolNumbering::KeyedShipper:
        case BolNumbering::KeyedSystem:
            if (view_) view_->showBolNoForm();
            return 0;
        case BolNumbering::Shipper:
        case BolNumbering::System:
            break;
    }

    qint64 n = 0;
    {
        // The counter and the bill it numbers are written together or not at all.
        tables::UnitOfWork work(dm_.AdsConnection1, numbering_.numberingTables(), billDatasets());
        n = numbering_.takeNext();
        insertHeader(n, false);
        // The header is posted before commit(), so it is part of what the unit commits together
        // with the taken number.
        dm_.dbbolh.post();
        work.commit();
    }
    refreshCounters();
    dm_.dbbold.postPending();
    // Focus goes to the date unless a caller set SkipDateFocus, which is cleared on return.
    if (!state_.SkipDateFocus && view_) view_->focusDate();
    return n;
}

qint64 BillCommands::enterKeyedNumber(const QString& text) {
    // refuse() always returns 0. It moves the main window to the bill that holds the number only
    // while the header is browsing, so an edit in progress is kept, and it looks that bill up by
    // number and current shipper.
    auto refuse = [this](const BillNumbering::KeyedCheck& check) {
        // The main window shows the bill that already carries the number.
        if (check.existing && dm_.dbbolh.isOpen() && dm_.dbbolh.state() == Dataset::State::Browse)
            dm_.dbbolh.findKey({check.existing, dm_.dbctrl.asString("Cshpno")});
        messages_.show(check.type, check.text, ui::Button::Ok, check.caption);
        return qint64(0);
    };

    postPendingEdits();
    // The first check runs before any table is held; it is repeated below, inside the unit.
    BillNumbering::KeyedCheck check = numbering_.checkKeyed(text);
    if (!check.accepted()) return refuse(check);

    {
        tables::UnitOfWork work(dm_.AdsConnection1, numbering_.numberingTables(), billDatasets());
        // Checked again while the tables are held: another workstation may have keyed the same
        // number since.
        if (numbering_.billExists(check.number)) {
            // The unit is ended before refuse() moves the header and shows the message, and the
            // result is rewritten as an already-exists refusal.
            work.rollback();
            check.existing = check.number;
            check.number = 0;
            check.text = BillNumbering::kAlreadyExists;
            check.caption = BillNumbering::kSystemErrorCaption;
            return refuse(check);
        }
        // The counter is set to the keyed number in the same unit as the header that uses it.
        numbering_.setCounter(check.number);
        insertHeader(check.number, true);
        dm_.dbbolh.post();
        work.commit();
    }
    refreshCounters();
    if (view_) view_->showBillNumber();
    return check.number;
}

qint64 BillCommands::copyNew() {
    Dataset& h = dm_.dbbolh;
    // After validate_ runs, a browsing header row is re-read; an invalid entry stops the copy with
    // 0.
    if (validate_) {
        validate_();
        if (hasRecord(h) && h.state() == Dataset::State::Browse) h.refresh();
        if (state_.EntryInvalid) return 0;
    }
    h.postPending();
    dm_.dbbold.postPending();
    if (!hasRecord(h)) return 0;
    if (common::isYes(dm_.dbctrl.asString(common::shipflag::kKeyedNumbers))) {
        messages_.show(ui::MessageType::Error, kCopyWithKeyedNumbers, ui::Button::Ok);
        return 0;
    }

    const qint64 sourceNo = h.asInt("HBOLNO");
    const QString shipper = h.asString("HShipperNo");
    // The header's values are captured by field position before append() moves the dataset to a
    // new row.
    QVector<QVariant> header;
    for (const tables::FieldDef& f : h.fields()) header << h.value(f.name);

    // The source lines by position, in line order.
    QVector<QVector<QVariant>> lines;
    {
        // This is a separate dataset on wrkbold's table, read with dbbold's field list and ranged
        // to the source bill's number and shipper on DBOLNO; it closes at the end of the block,
        // before the unit starts.
        Dataset source(dm_.AdsConnection1, dm_.wrkbold.tableName());
        source.setFields(dm_.dbbold.fields());
        source.setIndexName("DBOLNO");
        source.setRange({sourceNo, shipper});
        source.open();
        for (bool more = source.first(); more; more = source.next()) {
            QVector<QVariant> line;
            for (const tables::FieldDef& f : source.fields()) line << source.value(f.name);
            lines << line;
        }
    }

    Dataset& w = dm_.wrkbold;
    const bool wasOpen = w.isOpen();
    // wrkbold is opened only if it was closed, and is closed again after a rollback (onRollback)
    // or after the commit, so it is left as it was found.
    if (!wasOpen) w.open();
    qint64 n = 0;
    {
        QStringList tablesHeld = numbering_.numberingTables();
        tablesHeld << w.tableName();
        tables::UnitOfWork work(dm_.AdsConnection1, tablesHeld, billDatasets());
        if (!wasOpen) work.onRollback([&w] { w.close(); });
        n = numbering_.takeNext();
        // Lines: field 1 the new number, field 2 the shipper, fields 4 to 20 as they are; the
        // line number comes from the table and the total quantity stays empty.
        const QVector<tables::FieldDef>& wf = w.fields();
        for (const QVector<QVariant>& line : std::as_const(lines)) {
            w.append();
            w.setValue(wf[0].name, n);
            // Copying stops at the shorter of the two field lists, since lines were read with
            // dbbold's fields and are written with wrkbold's; AutoInc fields are left for the
            // table to fill.
            for (int i = 1; i < wf.size() && i < line.size(); ++i)
                if (wf[i].type != tables::FieldType::AutoInc) w.setValue(wf[i].name, line[i]);
            w.post();
        }
        // Header: every field by position, then number, date and status of a copy; a PRO
        // number belongs to one shipment, so the copy draws its own.
        h.append();
        const QVector<tables::FieldDef>& hf = h.fields();
        // header[i] matches hf[i] because both follow h.fields() in the same order.
        for (int i = 0; i < hf.size(); ++i)
            if (hf[i].type != tables::FieldType::AutoInc) h.setValue(hf[i].name, header[i]);
        h.setValue("HBOLNO", n);
        h.setValue("HDate", today());
        h.setValue(common::field::kBillStatus, common::status::kCopied);
        h.setValue("HPRO", QString());
        h.post();
        work.commit();
    }
    if (!wasOpen) w.close();
    refreshCounters();
    messages_.show(ui::MessageType::Information,
                   QStringLiteral("Copied BOL# %1 to create New BOL# %2").arg(sourceNo).arg(n), ui::Button::Ok);
    if (view_) view_->focusDate();
    return n;
}

bool BillCommands::deleteBill() {
    Dataset& h = dm_.dbbolh;
    // The shipper's "Disable BOL Delete function." switch disables the command.
    if (common::isYes(dm_.dbctrl.asString(common::shipflag::kDeleteDisabled))) return false;
    if (!hasRecord(h)) {
        messages_.show(ui::MessageType::None, kNothingToDelete, ui::Button::Ok);
        return false;
    }
    if (messages_.show(ui::MessageType::Warning, kConfirmDelete, ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
        return false;
    // Pending edits of the lines and the header are discarded, not posted, before the bill is
    // removed.
    dm_.dbbold.cancelPending();
    h.cancelPending();

    tables::Query lines(dm_.AdsConnection1,
                        QStringLiteral("DELETE FROM bold WHERE \"DBolNo\" = :bolno AND \"DShipperNo\" = :shipper"));
    lines.setParam("bolno", h.asInt("HBOLNO"));
    lines.setParam("shipper", h.asString("HShipperNo"));
    {
        // One DELETE removes every line with the bill's number and shipper, in the same unit of
        // work as the header's deleteRecord().
        tables::UnitOfWork work(dm_.AdsConnection1, {h.tableName(), dm_.dbbold.tableName()}, {&h, &dm_.dbbold});
        lines.execSql();
        h.deleteRecord();
        work.commit();
    }
    // dbbold is re-read so it stops showing the deleted lines.
    if (dm_.dbbold.isOpen()) dm_.dbbold.refresh();
    return true;
}

bool BillCommands::batch() {
    Dataset& h = dm_.dbbolh;
    h.postPending();
    dm_.dbbold.postPending();
    if (!hasRecord(h)) return false;
    if (totals_) totals_();
    // The header is posted again after totals_ and before validate_; a failed validation leaves
    // the status as it was.
    h.postPending();
    if (validate_) {
        validate_();
        if (state_.EntryInvalid) return false;
    }
    h.edit();
    h.setValue(common::field::kBillStatus, QString(common::status::kBatched));
    h.post();
    return true;
}

void BillCommands::statusReset() {
    Dataset& h = dm_.dbbolh;
    if (!hasRecord(h)) return;
    h.postPending();
    const QString status = h.asString(common::field::kBillStatus);
    // A printed or batched ("B") bill goes back to new ("A"); any other status comes back
    // unchanged, and then nothing is written.
    const QString after = statusAfterReset(status);
    if (after == status) return;
    h.edit();
    h.setValue(common::field::kBillStatus, after);
    h.post();
    // The lock is worked out again after the write, so a bill that was printed has its controls
    // enabled again.
    checkbolstatus();
    if (view_) view_->focusDate();
}

void BillCommands::checkbolstatus() {
    // Nothing happens without a status view or an open header; only a printed status locks, and
    // every other status enables the controls.
    if (!statusView_ || !dm_.dbbolh.isOpen()) return;
    if (statusLocks(dm_.dbbolh.asString(common::field::kBillStatus)))
        statusView_->bolstatusdisable();
    else
        statusView_->bolstatusok();
}

QString BillCommands::statusAfterReset(const QString& status) {
    return common::isStatus(status, common::BillStatus::Printed) ||
                   common::isStatus(status, common::BillStatus::Batched)
               ? QString(common::status::kNew)
               : status;
}

bool BillCommands::statusLocks(const QString& status) {
    return common::isStatus(status, common::BillStatus::Printed);
}

const QStringList& BillCommands::lockedControls() {
    // The header controls declared as locked, in tab order, then the grid and the output commands.
    static const QStringList controls = [] {
        QStringList names;
        for (const ui::ControlDecl& c : headerControls())
            if (c.locked) names << QString::fromLatin1(c.name);
        return names + lockedOutsideHeader();
    }();
    return controls;
}

const QStringList& BillCommands::controlsLeftEnabled() {
    // The entry controls outside the lock: what a locked bill still lets the user key.
    static const QStringList controls = [] {
        QStringList names;
        for (const ui::ControlDecl& c : headerControls())
            if (!c.locked && c.kind != ui::ControlKind::ReadOnly && c.kind != ui::ControlKind::Carried)
                names << QString::fromLatin1(c.name);
        return names;
    }();
    return controls;
}

}  // namespace ladex
