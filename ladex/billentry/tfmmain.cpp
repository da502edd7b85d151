#include "ladex/billentry/tfmmain.h"

#include "platform/tables/tableerror.h"
#include "platform/ui/alertwindow.h"
#include "platform/ui/placementstore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ladex {

Tfmmain::Tfmmain(ProgramState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), alert_(new ui::AlertWindow(this)) {
    setObjectName(QStringLiteral("fmmain"));
    setWindowTitle(QStringLiteral("Bill of Lading Program"));
    resize(1000, 720);
    ui::PlacementStore::attach(this, QStringLiteral("Main"));
}

Tfmmain::~Tfmmain() = default;

void Tfmmain::setDataModule(TDM* dm) {
    dm_ = dm;
    if (dm_) dm_->setStatusView(this);
}

void Tfmmain::showAlert(const QString& html) {
    alert_->showMessage(html);
    // The work that follows holds the event loop: show the message fully before it starts.
    alert_->setWindowOpacity(1.0);
    QCoreApplication::processEvents();
}
void Tfmmain::hideAlert() { alert_->hide(); }

void Tfmmain::initmain() {
    state_.DataFolder = dm_->connectionPath();
    if (!dm_->dbctrl.isOpen()) dm_->dbctrl.open();
    // The default shipper becomes the current one; without one the shipper table stays put.
    dm_->dbctrl.findKey({QStringLiteral("D")});
    loadSalesOrders_ = dm_->dbsys.asBool("qflag28");
    hideAlert();
    customReports_ = QFileInfo::exists(QDir::current().filePath(QStringLiteral("Quillset.exe")));
}

void Tfmmain::prcSetDisplay() {
    tables::Dataset& ctrl = dm_->dbctrl;
    tables::Dataset& sys = dm_->dbsys;
    // Description look-up order: product ID or description.
    const QString byProduct = ctrl.asString("cFlag02");
    if (byProduct == "Y") dm_->dbDesc.setIndexName(QStringLiteral("DPRODID"));
    if (byProduct == "N") dm_->dbDesc.setIndexName(QStringLiteral("DDESC"));
    if (sys.asBool("qflag34") && byProduct == "N") dm_->dbDesc.setIndexName(QStringLiteral("DPRODID"));
    // Deliver-to addresses unlinked from the consignees.
    if (sys.asBool("qflag35")) dm_->dbDelto.setMasterSource(nullptr, {});
    // Consignee look-up order: name or ID.
    const QString byConsId = ctrl.asString("cFlag04");
    if (byConsId == "N") dm_->dbConsigned.setIndexName(QStringLiteral("BCONSIGNED"));
    if (byConsId == "Y") dm_->dbConsigned.setIndexName(QStringLiteral("BCONSID"));
    setWindowTitle(QStringLiteral("Bill of Lading Program - Shipper: ") + ctrl.asString("coname"));
    // Only the current shipper's bills, standing on the last one. The shipper number is a bound
    // value of the filter, never part of its text.
    state_.CurrentShipperNo = ctrl.asString("Cshpno");
    dm_->dbbolh.setFilter(QStringLiteral("HShipperNo = ?"), {state_.CurrentShipperNo});
    dm_->dbbolh.last();
}

void Tfmmain::bolstatusok() { status_.entryEnabled = true; }
void Tfmmain::bolstatusdisable() { status_.entryEnabled = false; }
void Tfmmain::setBatchEnabled(bool enabled) { status_.batchEnabled = enabled; }
void Tfmmain::setCodMarkVisible(bool visible) { status_.codVisible = visible; }
void Tfmmain::setPrintedStatus(const QString& text, bool visible) {
    if (visible) status_.printedText = text;
    status_.printedVisible = visible;
}
void Tfmmain::setPlacardChecksShown(bool shown) { status_.placardChecksShown = shown; }

void Tfmmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_ || !dm_ || !dm_->dbctrl.isOpen()) return;
    shown_ = true;
    prcSetDisplay();
}

void Tfmmain::closeEvent(QCloseEvent* event) {
    // Pending edits of the header, then of the line, are posted before the window closes.
    if (dm_) {
        for (tables::Dataset* ds : {&dm_->dbbolh, &dm_->dbbold}) {
            try {
                if (ds->isOpen()) ds->post();
            } catch (const tables::TableError&) {
                ds->cancel();
            }
        }
    }
    QMainWindow::closeEvent(event);
}

}  // namespace ladex
