// The main window of ladex. It runs modally on top of the login form; when it closes, the program
// ends. Its entry controls arrive with the bill-entry screens; here it carries the start-up
// initialisation, the data side of the display configuration and the status display that the
// data module drives.
#pragma once

#include "ladex/startup/programstate.h"
#include "ladex/startup/startup.h"
#include "ladex/startup/tdm.h"

#include <QMainWindow>

namespace ui {
class AlertWindow;
}

namespace ladex {

class Tfmmain : public QMainWindow, public BillStatusView, public MainWindowStartup {
    Q_OBJECT
public:
    explicit Tfmmain(ProgramState& state, QWidget* parent = nullptr);
    ~Tfmmain() override;

    // The data module is created after the main window; its datasets are bound here.
    void setDataModule(TDM* dm);

    // ---- start-up ----
    void initmain() override;
    void prcSetDisplay() override;
    void showAlert(const QString& html) override;
    void hideAlert() override;
    ui::AlertWindow* AlertWindow() const { return alert_; }

    // ---- the status display of the current bill ----
    void bolstatusok() override;
    void bolstatusdisable() override;
    void setBatchEnabled(bool enabled) override;
    void setCodMarkVisible(bool visible) override;
    void setPrintedStatus(const QString& text, bool visible) override;
    void setPlacardChecksShown(bool shown) override;

    struct StatusDisplay {
        bool entryEnabled = true;
        bool batchEnabled = true;
        bool codVisible = false;
        QString printedText;
        bool printedVisible = false;
        bool placardChecksShown = false;
    };
    const StatusDisplay& statusDisplay() const { return status_; }
    // Menu items that initmain shows: "Load Sales Orders" and "Custom Reports".
    bool loadSalesOrdersShown() const { return loadSalesOrders_; }
    bool customReportsShown() const { return customReports_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ProgramState& state_;
    TDM* dm_ = nullptr;
    ui::AlertWindow* alert_;
    StatusDisplay status_;
    bool loadSalesOrders_ = false;
    bool customReports_ = false;
    bool shown_ = false;
};

}  // namespace ladex
