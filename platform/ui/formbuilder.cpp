/*
 * Turns `ControlDecl` records into widgets parented to the form. `build` picks the widget class by
 * kind and binds data-aware kinds to a dataset: the form's own when the declaration names none,
 * otherwise the one the `others_` callback returns. It then applies the per-kind settings,
 * followed by steps common to every kind: object name, minimum width, visibility and focus colour.
 * It records the widget by name and, when declared locked, in `locked_`. `addRows` builds a list
 * of declarations in order as rows of a form layout, adds caption labels through `label`, and
 * chains the tab order.
 */
#include "platform/ui/formbuilder.h"

#include "platform/tables/dataset.h"
#include "platform/ui/codedcombo.h"
#include "platform/ui/codelist.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbspinbox.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/fieldtext.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/numberentry.h"
#include "platform/ui/spinentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// Declarations hold Latin-1 C strings. An empty string gives an empty QString, which the kinds
// treat as no caption, hint or field.
QString text(const char* s) {
    return QString::fromLatin1(s);
}

void setHint(QWidget* w, const QString& hint) {
    w->setToolTip(hint);
    w->setStatusTip(hint);
}

}  // namespace

FormBuilder::FormBuilder(QWidget* form, tables::Dataset* own, Datasets others)
    : form_(form), own_(own), others_(std::move(others)) {}

// Zero on either side means no limit. For example, declared 10 and own 30 give 10; declared 0 and
// own 8 give 8; declared 0 and own 0 give 32767.
int FormBuilder::typedLimit(int declared, int own) {
    constexpr int kNoLimit = 32767;  // QLineEdit's own maximum
    return std::min(declared > 0 ? declared : kNoLimit, own > 0 ? own : kNoLimit);
}

// A null or empty name means the form's own dataset. A named dataset with no callback gives
// nullptr, which is then passed to `setDataField` as is.
tables::Dataset* FormBuilder::datasetOf(const char* name) const {
    if (!name || !*name) return own_;
    return others_ ? others_(QLatin1StringView(name)) : nullptr;
}

QWidget* FormBuilder::build(const ControlDecl& c) {
    tables::Dataset* ds = datasetOf(c.dataset);
    const QString field = text(c.field);
    const QString hint = text(c.hint);
    QWidget* w = nullptr;
    switch (c.kind) {
        case ControlKind::Edit:
        case ControlKind::Display:
        case ControlKind::WholeNumber:
        case ControlKind::ReadOnly:
        case ControlKind::Carried: {
            auto* e = new DbEdit(form_);
            e->setUpperCase(c.upperCase);
            e->setDataField(ds, field);
            // The limit is read from the link after `setDataField`, so the declared length is
            // weighed against the bound field's own.
            e->setMaxLength(typedLimit(c.maxLength, e->link()->maxLength()));
            e->setHint(hint);
            // Display is read-only in both the widget and its link, disabled, and takes no focus,
            // so Tab passes over it. ReadOnly stays enabled and focusable. Carried is only
            // disabled.
            if (c.kind == ControlKind::Display) {
                e->setReadOnly(true);
                e->link()->setReadOnly(true);
                e->setEnabled(false);
                e->setFocusPolicy(Qt::NoFocus);
            }
            if (c.kind == ControlKind::ReadOnly) e->setReadOnly(true);
            if (c.kind == ControlKind::Carried) e->setEnabled(false);
            w = e;
            break;
        }
        // Password is never bound, so its hint is set directly rather than through a data control.
        case ControlKind::Password: {
            auto* e = new QLineEdit(form_);
            e->setEchoMode(QLineEdit::Password);
            // Every character shows as "*" whatever the platform's own mask.
            e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
            if (c.maxLength > 0) e->setMaxLength(c.maxLength);
            e->setToolTip(hint);
            e->setStatusTip(hint);
            w = e;
            break;
        }
        case ControlKind::Memo: {
            auto* m = new DbMemo(form_);
            m->setUpperCase(c.upperCase);
            m->setDataField(ds, field);
            m->setToolTip(hint);
            m->setStatusTip(hint);
            w = m;
            break;
        }
        case ControlKind::Check: {
            auto* b = new DbCheckBox(form_);
            // Values are set only when at least one is given; otherwise the box keeps the field
            // type's own. When one is given, both are passed, even if the other is empty.
            if (*c.checked || *c.unchecked) b->setValues(text(c.checked), text(c.unchecked));
            b->setDataField(ds, field);
            b->setToolTip(hint);
            b->setStatusTip(hint);
            w = b;
            break;
        }
        case ControlKind::Combo: {
            auto* b = new DbComboBox(form_);
            QStringList items;
            for (const char* entry : c.entries) items << text(entry);
            b->setItems(items);
            b->setUpperCase(c.upperCase);
            b->setDataField(ds, field);
            // Here only a declared limit applies; no field width is weighed as with an edit.
            if (c.maxLength > 0) b->setMaxLength(c.maxLength);
            b->setHint(hint);
            w = b;
            break;
        }
        case ControlKind::Choice: {
            auto* b = new QComboBox(form_);
            for (const char* entry : c.entries) b->addItem(text(entry));
            b->setToolTip(hint);
            b->setStatusTip(hint);
            w = b;
            break;
        }
        case ControlKind::Date: {
            auto* d = new DbDateEdit(form_);
            d->setDataField(ds, field);
            d->setHint(hint);
            w = d;
            break;
        }
        case ControlKind::Lookup:
        case ControlKind::PickList: {
            auto* l = new LookupCombo(form_);
            l->setDataField(ds, field);
            LookupSetup setup;
            // Only Lookup gets a list dataset. PickList leaves it unset but keeps the field,
            // columns and other settings.
            if (c.kind == ControlKind::Lookup) setup.dataset = datasetOf(c.lookup.dataset);
            setup.field = text(c.lookup.field);
            for (const LookupColumnDecl& col : c.lookup.columns)
                setup.columns << LookupColumn{text(col.field), col.width, text(col.title)};
            setup.dialogCaption = text(c.lookup.dialogCaption);
            // The button appears only when both the declaration asks for it and the builder has a
            // runner. The lambda captures copies of the runner and the declaration, so it outlives
            // this call.
            if (c.lookup.userButton && userButton_) {
                setup.userButtonCaption = QStringLiteral("Add/Modify");
                setup.userButton = [run = userButton_, c] { run(c); };
            }
            setup.autoDropDown = c.lookup.autoDropDown;
            setup.dialogFromFirst = c.lookup.dialogFromFirst;
            setup.caseSensitive = c.lookup.caseSensitive;
            setup.title = text(c.lookup.title);
            l->setLookup(setup);
            l->setUpperCase(c.upperCase);
            // The field's width is read only from an open dataset; otherwise 0 stands for no field
            // limit. For example, a declared 12 on a closed dataset gives 12.
            if (c.maxLength > 0)
                l->setMaxLength(
                    typedLimit(c.maxLength, ds && ds->isOpen() ? FieldText::maxLength(l->link()->fieldDef()) : 0));
            l->setHint(hint);
            w = l;
            break;
        }
        case ControlKind::Button: {
            // A button's own text wins over its caption. With its own text set, `addRows` gives it
            // a caption label as well.
            auto* b = new QPushButton(text(*c.text ? c.text : c.caption), form_);
            b->setAutoDefault(c.autoDefault);
            setHint(b, hint);
            w = b;
            break;
        }
        case ControlKind::Text: {
            auto* l = new QLabel(text(c.caption), form_);
            // A label sets a hint only when one is declared; the other unbound kinds always set
            // it, even when empty.
            if (!hint.isEmpty()) setHint(l, hint);
            w = l;
            break;
        }
        case ControlKind::Option: {
            auto* b = new QCheckBox(text(c.caption), form_);
            setHint(b, hint);
            w = b;
            break;
        }
        case ControlKind::Entry: {
            auto* e = new QLineEdit(form_);
            if (c.maxLength > 0) e->setMaxLength(c.maxLength);
            setHint(e, hint);
            w = e;
            break;
        }
        case ControlKind::TypedChoice: {
            auto* b = new QComboBox(form_);
            b->setEditable(true);
            for (const char* entry : c.entries) b->addItem(text(entry));
            setHint(b, hint);
            w = b;
            break;
        }
        case ControlKind::CodedList: {
            auto* b = new CodedCombo(form_);
            QVector<QPair<QString, QString>> entries;
            for (const CodedEntry& e : c.codes) entries.push_back({text(e.shown), text(e.stored)});
            b->setEntries(entries);
            b->setDataField(ds, field);
            b->setToolTip(hint);
            b->setStatusTip(hint);
            w = b;
            break;
        }
        case ControlKind::Number:
        case ControlKind::Decimal: {
            auto* e = new NumberEntry(form_);
            // Only Number gets the declared range; Decimal keeps the entry's own.
            if (c.kind == ControlKind::Number) e->setWholeNumbers(c.minimum, c.maximum);
            e->setCaption(text(c.caption));
            e->setDataField(ds, field);
            setHint(e, hint);
            w = e;
            break;
        }
        case ControlKind::LinkedList: {
            QVector<QPair<QString, QString>> entries;
            for (const CodedEntry& e : c.codes) entries.push_back({text(e.shown), text(e.stored)});
            auto* b = new CodeList(entries, form_);
            b->setDataField(ds, field);
            setHint(b, hint);
            w = b;
            break;
        }
        case ControlKind::LinkedSpin: {
            auto* s = new SpinEntry(c.minimum, c.maximum, form_);
            s->setDataField(ds, field);
            setHint(s, hint);
            w = s;
            break;
        }
        case ControlKind::Image: {
            auto* i = new DbImage(form_);
            i->setDataField(ds, field);
            setHint(i, hint);
            w = i;
            break;
        }
        case ControlKind::Spin: {
            // A Spin that names no field becomes a plain, unbound spin box for the screen to read.
            if (!*c.field) {
                auto* s = new QSpinBox(form_);
                s->setRange(c.minimum, c.maximum);
                setHint(s, hint);
                w = s;
                break;
            }
            auto* s = new DbSpinBox(form_);
            s->setRange(c.minimum, c.maximum);
            s->setDataField(ds, field);
            setHint(s, hint);
            w = s;
            break;
        }
    }
    // Common steps for every kind. The object name is the key in `controls_`, so a later control
    // with the same name replaces the earlier one there.
    w->setObjectName(text(c.name));
    // For example, a width of 10 characters with an average character width of 7 pixels gives a
    // minimum of 70 pixels.
    if (c.width > 0) w->setMinimumWidth(w->fontMetrics().averageCharWidth() * c.width);
    if (!c.visible) w->setVisible(false);
    if (c.focusColour) FormBehaviour::focusColourIn(w);
    controls_.insert(w->objectName(), w);
    if (c.locked) locked_ << w;
    return w;
}

// The buddy lets the label's mnemonic focus the control, and the label is hidden along with a
// hidden control.
QLabel* FormBuilder::label(const ControlDecl& c, QWidget* widget) {
    auto* l = new QLabel(text(c.caption), form_);
    l->setObjectName(QStringLiteral("lbl_") + text(c.name));
    l->setBuddy(widget);
    if (!c.visible) l->setVisible(false);
    return l;
}

QWidget* FormBuilder::addRows(QFormLayout* layout, const QVector<ControlDecl>& controls) {
    QWidget* previous = nullptr;
    for (const ControlDecl& c : controls) {
        QWidget* w = build(c);
        // A button without its own text, a text and an option take the whole row with no caption
        // label.
        if ((c.kind == ControlKind::Button && !*c.text) || c.kind == ControlKind::Text || c.kind == ControlKind::Option)
            layout->addRow(w);
        else
            layout->addRow(label(c, w), w);
        // Each control follows the one before it in tab order. The place of the first control
        // relative to earlier widgets is left as it was.
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    return previous;
}

}  // namespace ui
