// The "Enter BOL #" form: the number of a new bill keyed in by hand, for the shippers (or the
// system) whose bill numbers are not drawn automatically. The main window shows it modeless from
// New; OK creates the bill through BillCommands::enterKeyedNumber, which checks the number and
// shows the messages of a refusal. The form is made once and reused.
#pragma once

#include <QDialog>

class QAction;
class QLineEdit;
class QPushButton;

namespace ladex {

class BillCommands;

class TfmeBOLNo : public QDialog {
    Q_OBJECT
public:
    explicit TfmeBOLNo(BillCommands& commands, QWidget* parent = nullptr);

    QLineEdit* eBOLno() const { return eBOLno_; }
    QPushButton* btnOK() const { return btnOK_; }
    QPushButton* btnCancel() const { return btnCancel_; }
    // A menu item by its object name: "Close1", "Help1", "About1".
    QAction* menuItem(const QString& name) const;

    // OK: the bill with the keyed number is created and the form closes; on a refusal the form
    // stays open with the focus in eBOLno. Returns the new number, 0 when refused.
    qint64 btnOKClick();

signals:
    void billCreated(qint64 number);
    // A command failed in the table layer; the main window shows the error.
    void failed(const QString& error);

protected:
    void showEvent(QShowEvent* event) override;

private:
    BillCommands& commands_;
    QLineEdit* eBOLno_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QList<QAction*> actions_;
};

}  // namespace ladex
