// The legal statement screen: the contract statement printed on every bill, its reset to the
// seeded text, the font it prints in and the watermark of the printed form. Opened modally by the
// options screen and destroyed when it closes.
#pragma once

#include "ladex/setup/legalrules.h"
#include "platform/system/settings.h"

#include <QDialog>
#include <QFont>
#include <QHash>
#include <functional>

class QAction;

namespace ui {
class DbMemo;
class MessageService;
}  // namespace ui

namespace ladex {

class TDM;

// The statement's print font, as the print dialog keeps it ("System/ppMemo1_Font", the font's
// description as QFont writes it). Nothing stored: the statement's design font.
extern const sys::Setting<QString> kStatementFont;
QFont statementFont();
QFont designStatementFont();  // Arial 6 point
void storeStatementFont(const QFont& font);

struct LegalContext {
    TDM* dm = nullptr;
    ui::MessageService* messages = nullptr;
    // Asks for a font starting from the current one; returns the one chosen, or the same when
    // cancelled. Empty: the font dialog.
    std::function<QFont(const QFont& current)> chooseFont = {};
    // Gives the bill report's statement element its font, where a report is at hand.
    std::function<void(const QFont& font)> applyStatementFont = {};
    std::function<void()> help = {};
    std::function<void()> about = {};
};

class Tfmlegal : public QDialog {
    Q_OBJECT
public:
    static const QString kCaution;

    Tfmlegal(const LegalContext& context, QWidget* parent = nullptr);
    ~Tfmlegal() override;

    static void showModal(const LegalContext& context, QWidget* parent);

    ui::DbMemo* memo() const { return memo_; }
    QAction* menuItem(const QString& name) const { return actions_.value(name); }

    // Edit > "Reset Legal Statement Verbage to original BOL Default".
    void ResetStatement();
    // Edit > "Font to print".
    void FontToPrint();
    // Edit > "Watermark".
    void ToggleWatermark();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    LegalContext context_;
    TDM& dm_;
    LegalRules rules_;
    ui::DbMemo* memo_ = nullptr;
    QHash<QString, QAction*> actions_;
};

}  // namespace ladex
