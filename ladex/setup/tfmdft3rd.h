// The default bill-to form: copies a third party to bill into the current shipper's default
// bill-to fields, chosen from the list or found by its typed ID. Opened modally by the shipper
// setup and destroyed when it closes.
#pragma once

#include "ladex/setup/shipperrules.h"
#include "ladex/startup/programstate.h"

#include <QDialog>
#include <QHash>
#include <functional>

namespace ui {
class LookupCombo;
class MessageService;
}  // namespace ui

namespace ladex {

class TDM;

struct DefaultBillToContext {
    TDM* dm = nullptr;
    ProgramState* state = nullptr;
    ui::MessageService* messages = nullptr;
    std::function<void(const QString& screen)> showMaster = {};  // the third parties' screen
};

class Tfmdft3rd : public QDialog {
    Q_OBJECT
public:
    Tfmdft3rd(const DefaultBillToContext& context, QWidget* parent = nullptr);
    ~Tfmdft3rd() override;

    static void showModal(const DefaultBillToContext& context, QWidget* parent);

    QWidget* control(const QString& name) const { return controls_.value(name); }
    ui::LookupCombo* idLookup() const { return e3rdID_; }
    // Leaving the ID field with a typed ID.
    void e3rdIDExit();

protected:
    void done(int result) override;

private:
    DefaultBillToContext context_;
    ShipperRules rules_;
    QHash<QString, QWidget*> controls_;
    ui::LookupCombo* e3rdID_ = nullptr;
};

}  // namespace ladex
