// The date-range report form "Select a Valid Date Range": made by a report command of the main
// window for one request, shown without blocking it, and freed when it closes. The command gives
// the report's code and whether it previews (else it prints; the bill export writes its workbook);
// the title shows in lblReport, and on show the form arranges its inputs for the code (reportrun.h). The run button
// prints, previews or exports, "Excel" writes a workbook; either runs the report once and closes the form. A period
// that is no period (a date that is none, From after To) is named in a message and nothing runs; the form stays open to
// put it right.
#pragma once

#include "ladex/reports/reportrun.h"

#include <QDialog>
#include <QHash>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DbDateEdit;
class LookupCombo;
class MessageService;
}  // namespace ui

namespace ladex {

struct ProgramState;
class TDM;

class Tfmseldate : public QDialog {
    Q_OBJECT
public:
    Tfmseldate(TDM& dm, ProgramState& state, const QString& code, bool preview, QWidget* parent = nullptr);

    const QString& code() const { return code_; }
    bool preview() const { return preview_; }
    QLabel* lblReport() const { return lblReport_; }
    // An input, label or button by its object name; nullptr when the form has none.
    QWidget* control(const QString& name) const { return controls_.value(name); }
    QAction* menuItem(const QString& name) const;

    ui::DbDateEdit* eDateFrom() const { return eDateFrom_; }
    ui::DbDateEdit* eDateTo() const { return eDateTo_; }
    ui::LookupCombo* eShipperName() const { return eShipperName_; }
    QLineEdit* elotno() const { return elotno_; }
    ui::LookupCombo* eproductcode() const { return eproductcode_; }
    ui::LookupCombo* eproductdesc() const { return eproductdesc_; }
    ui::LookupCombo* eConsignedto() const { return eConsignedto_; }
    QCheckBox* chkselectedshipperonly() const { return chkselectedshipperonly_; }
    QPushButton* btnPrint() const { return btnPrint_; }
    QPushButton* btnexcel() const { return btnexcel_; }

    // The run: tests set its save dialog and replace printing here.
    reports::ReportRunner& runner() { return runner_; }
    // Where errors go (default: message boxes).
    void setMessageService(ui::MessageService* messages) { messages_ = messages; }

    // The request the inputs make now.
    reports::ReportRequest request() const;

    void FormShow();
    void btnPrintClick();
    void btnexcelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runOnce(reports::Output output);
    bool productIds() const;

    TDM& dm_;
    ProgramState& state_;
    const QString code_;
    const bool preview_;
    reports::ReportRunner runner_;
    ui::MessageService* messages_ = nullptr;
    QHash<QString, QWidget*> controls_;
    QList<QAction*> actions_;
    QLabel* lblReport_;
    ui::DbDateEdit* eDateFrom_;
    ui::DbDateEdit* eDateTo_;
    ui::LookupCombo* eShipperName_;
    QLineEdit* elotno_;
    ui::LookupCombo* eproductcode_;
    ui::LookupCombo* eproductdesc_;
    ui::LookupCombo* eConsignedto_;
    QCheckBox* chkselectedshipperonly_;
    QPushButton* btnPrint_;
    QPushButton* btnexcel_;
    QPushButton* btnClose_;
    bool ran_ = false;
};

}  // namespace ladex
