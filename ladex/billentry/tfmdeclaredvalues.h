// The declared value of the current bill as a record view, "Declared Value Per": the value and
// the unit it is declared per. OK stores both into the bill; Cancel (and closing the window) leaves
// the bill as it was stored.
#pragma once

#include <QDialog>
#include <QHash>

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

class TfmDeclaredValues : public QDialog {
    Q_OBJECT
public:
    TfmDeclaredValues(TDM& dm, ui::MessageService& messages, QWidget* parent = nullptr);

    static const QString kCaption;
    // The two controls by name: "eHDeclaredValue" and "eHDeclaredValuePer".
    QWidget* control(const QString& name) const { return controls_.value(name); }

    void accept() override;  // posts the bill; a refusal is shown and the view stays
    void reject() override;  // the bill's changes made here are dropped

private:
    TDM& dm_;
    ui::MessageService& messages_;
    QHash<QString, QWidget*> controls_;
};

}  // namespace ladex
