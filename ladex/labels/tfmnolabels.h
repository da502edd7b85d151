// The label form "Number of Shipping Labels": made once when the main window gets its data
// module, shown beside the main window (F9), hidden again when closed. It shows the current
// shipper's label stock and takes the number of labels (and, on the one-label 5165 sheet with
// skid counts, the carton and skid boxes); Print runs one print run of the current bill's labels
// and closes the form.
#pragma once

#include "ladex/labels/labelrun.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ui {
class MessageService;
}

namespace ladex {
class TDM;
}

namespace ladex::labels {

class TfmNoLabels : public QDialog {
    Q_OBJECT
public:
    // `toBlock` gives the four To lines as the main window's address controls stand.
    TfmNoLabels(TDM& dm, std::function<QStringList()> toBlock, QWidget* parent = nullptr);

    void setMessageService(ui::MessageService* messages) { messages_ = messages; }
    // The run the form prints with (tests answer its dialog).
    LabelRun& labelRun() { return run_; }

    // Shows the form, or brings it to the front when it is shown.
    void showOrRaise();

    // Prepares the form for the current shipper's stock (on every show).
    void FormShow();
    // One print run with the form's values, then the form closes. False when nothing printed
    // for want of a known stock.
    bool btnPrintClick();

    QSpinBox* eNoLabels() const { return eNoLabels_; }
    QSpinBox* e5165totalctns() const { return totalCtns_; }
    QSpinBox* e5165skid1() const { return skid1_; }
    QSpinBox* e5165skid2() const { return skid2_; }
    QLabel* lblPrinterType() const { return lblPrinterType_; }
    QPushButton* btnPrint() const { return btnPrint_; }
    QPushButton* btnClose() const { return btnClose_; }
    bool cartonRowShown() const;
    QAction* menuItem(const QString& name) const;

    static QString unknownStockMessage(const QString& stock);

signals:
    void aboutRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ui::MessageService& messages();

    TDM& dm_;
    std::function<QStringList()> toBlock_;
    ui::MessageService* messages_ = nullptr;
    LabelRun run_;
    QSpinBox* eNoLabels_;
    QSpinBox* totalCtns_;
    QSpinBox* skid1_;
    QSpinBox* skid2_;
    QLabel* lblPrinterType_;
    QWidget* cartonRow_;
    QPushButton* btnPrint_;
    QPushButton* btnClose_;
    QList<QAction*> actions_;
};

}  // namespace ladex::labels
