// The options screen: the switches of the current shipper, the system record, the captions
// record and the mandatory-field record on four pages built from their declaration. Created at
// start-up and shown non-modally from the shipper setup.
#pragma once

#include "ladex/setup/optionsrules.h"
#include "ladex/startup/tdm.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QTabWidget;

namespace ui {
class MessageService;
}

namespace ladex {

struct OptionsContext {
    TDM* dm = nullptr;
    ui::MessageService* messages = nullptr;
    std::function<void()> showLegal = {};  // the legal statement screen, modally
    std::function<void()> help = {};
    std::function<void()> about = {};
};

class TfmDspSel : public QWidget, public OptionsRuleView {
    Q_OBJECT
public:
    explicit TfmDspSel(const OptionsContext& context, QWidget* parent = nullptr);
    ~TfmDspSel() override;

    QWidget* control(const QString& name) const { return controls_.value(name); }
    QLabel* label(const QString& name) const { return labels_.value(name); }
    QAction* menuItem(const QString& name) const { return actions_.value(name); }
    QTabWidget* pages() const { return tabs_; }
    OptionsRules& rules() { return rules_; }
    // The caption a row shows now (a check box's text or its label's).
    QString captionOf(const QString& name) const;

    // ---- OptionsRuleView ----
    void setProdIdSearchEnabled(bool enabled) override;
    void setUserLevelResetVisible(bool visible) override;

    // Re-applies the show rules (as on show).
    void applyLook();
    // Edit > "Reset - Custom Field Names back to defaults".
    void ResetFieldNames();
    // Leaving the "Use Blank Forms - Dot-Matrix:" list.
    void BlankFormsExit();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRowVisible(const QString& name, bool visible);

    OptionsContext context_;
    TDM& dm_;
    OptionsRules rules_;
    QTabWidget* tabs_ = nullptr;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, QAction*> actions_;
};

}  // namespace ladex
