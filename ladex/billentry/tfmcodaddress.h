// The C.O.D. remit address of the current bill as a record view: "Remit C.O.D. if Different
// Address:", four lines of the header, OK posts them, Cancel (and closing the window) asks before
// the changes are dropped.
#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

class TfmCODAddress : public QDialog {
    Q_OBJECT
public:
    TfmCODAddress(TDM& dm, ui::MessageService& messages, QWidget* parent = nullptr);

    static const QString kCaption;
    static const QString kConfirmCancel;
    // The header fields the view edits, top to bottom.
    static const QStringList& fields();

    QLineEdit* line(int index) const { return lines_[index]; }

    void accept() override;  // the four lines are posted into the bill
    void reject() override;  // asks; Yes drops the changes

private:
    TDM& dm_;
    ui::MessageService& messages_;
    QLineEdit* lines_[4] = {};
};

}  // namespace ladex
