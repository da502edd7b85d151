// Every number field of the maintenance screens and of the setup screens takes the numbers typed
// into it. The screens are built as the program builds them; every entry control bound to a
// number field is typed into (a whole number, and a decimal one where the field keeps decimals),
// the field holds what was typed, and the post stores it. The declarations say which controls
// must have been reached, so a control that is hidden or bound elsewhere cannot slip past.
#include "tests/ladex/masterdata/masterfolder.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/setup/tfmctrlsetup.h"
#include "ladex/setup/tfmdft3rd.h"
#include "ladex/setup/tfmdspsel.h"
#include "ladex/setup/tfmemailconfig.h"
#include "ladex/setup/tfmemailtrackinglink.h"
#include "ladex/setup/tfmusers.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/fieldtext.h"
#include "platform/ui/lookupcombo.h"

#include <QAction>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using tables::Dataset;

class NumberFields : public testsupport::MasterFolder {
protected:
    void SetUp() override {
        MasterFolder::SetUp();
        openSetupDatasets();
    }

    // The declared type of a field of a dataset; nullopt when the dataset has no such field.
    static std::optional<tables::FieldDef> fieldOf(const Dataset& ds, const QString& field) {
        for (const tables::FieldDef& f : ds.fields())
            if (f.name.compare(field, Qt::CaseInsensitive) == 0) return f;
        return std::nullopt;
    }
    static bool numeric(const Dataset& ds, const QString& field) {
        const std::optional<tables::FieldDef> f = fieldOf(ds, field);
        return f && ui::FieldText::isNumeric(f->type);
    }

    // What the stored record holds in the field, read through a cursor of its own.
    QVariant stored(const Dataset& ds, const QString& field) {
        Dataset check(dm.AdsConnection1, ds.tableName());
        check.open();
        return check.gotoBookmark(ds.bookmark()) ? check.value(field) : QVariant();
    }

    // Types each text into the control and checks the field, then posts and checks the stored
    // record. The control is marked as reached.
    void typeInto(const QString& screen, QWidget* control, Dataset& ds, const QString& field,
                  const QVector<QPair<QString, double>>& texts) {
        SCOPED_TRACE((screen + QLatin1Char('.') + control->objectName()).toStdString());
        ASSERT_TRUE(control->isVisible());
        ASSERT_TRUE(control->isEnabled());
        for (const auto& [text, value] : texts) {
            SCOPED_TRACE(text.toStdString());
            control->setFocus();
            if (auto* e = qobject_cast<QLineEdit*>(control)) e->selectAll();
            if (auto* s = qobject_cast<QAbstractSpinBox*>(control)) s->selectAll();
            if (auto* c = qobject_cast<QComboBox*>(control); c && c->lineEdit()) c->lineEdit()->selectAll();
            QTest::keyClicks(control, text);
            if (auto* e = qobject_cast<QLineEdit*>(control)) {
                EXPECT_EQ(e->text(), text);
            }
            const QVariant held = ds.value(field);
            ASSERT_FALSE(held.isNull()) << "the field took nothing";
            EXPECT_DOUBLE_EQ(held.toDouble(), value);
            ASSERT_NO_THROW(ds.post());
            EXPECT_DOUBLE_EQ(stored(ds, field).toDouble(), value);
        }
        reached.insert(screen + QLatin1Char('.') + control->objectName());
    }

    // Every data-aware entry control of the form bound to a number field that the user can
    // reach now: a whole number typed, and a decimal one where the field keeps decimals.
    void typeIntoEveryNumberField(const QString& screen, QWidget* form) {
        for (QWidget* w : form->findChildren<QWidget*>()) {
            ui::FieldLink* link = nullptr;
            if (auto* e = qobject_cast<ui::DbEdit*>(w))
                link = e->isReadOnly() ? nullptr : e->link();
            else if (auto* l = qobject_cast<ui::LookupCombo*>(w))
                link = l->link();
            else if (auto* c = qobject_cast<ui::DbComboBox*>(w))
                link = c->link();
            if (!link || !link->hasField() || !ui::FieldText::isNumeric(link->fieldDef().type)) continue;
            if (!w->isVisible() || !w->isEnabled()) continue;
            QVector<QPair<QString, double>> texts{{QStringLiteral("45"), 45}};
            if (!ui::FieldText::isWholeNumber(link->fieldDef())) texts.append({QStringLiteral("4.5"), 4.5});
            typeInto(screen, w, *link->dataset(), link->fieldName(), texts);
        }
    }

    void showAndType(const QString& screen, QWidget* form) {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        typeIntoEveryNumberField(screen, form);
    }

    // The reached controls, sorted, for a readable comparison.
    static std::string names(const QSet<QString>& set) {
        QStringList list(set.begin(), set.end());
        list.sort();
        return list.join(QLatin1Char(' ')).toStdString();
    }

    QSet<QString> reached;
};

TEST_F(NumberFields, EveryNumberFieldOfTheMaintenanceScreensTakesItsNumbers) {
    ladex::MasterContext context;
    context.dm = &dm;
    context.state = &state;
    context.messages = &messages;
    QSet<QString> declared;
    for (const ladex::MasterScreenDecl& d : ladex::masterScreens()) {
        SCOPED_TRACE(d.className);
        for (const ui::ControlDecl& f : d.fields) {
            const Dataset& ds = *f.dataset ? *ladex::masterDataset(dm, QLatin1StringView(f.dataset)) : dm.*d.dataset;
            if (f.kind != ui::ControlKind::Display && numeric(ds, QString::fromLatin1(f.field)))
                declared.insert(QStringLiteral("%1.%2").arg(d.className, f.name));
        }
        auto screen = ladex::MasterScreen::create(QString::fromLatin1(d.className), context, nullptr);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        screen->newRecord();
        typeIntoEveryNumberField(QString::fromLatin1(d.className), screen.get());
        screen->rules().dataset().cancel();
    }
    // The weight of a description and the carriers' PRO numbers at least.
    EXPECT_TRUE(declared.contains("TfmMntDesc.eWeight"));
    EXPECT_TRUE(declared.contains("TfmMntShipper.elastpro"));
    EXPECT_EQ(names(reached), names(declared));
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text.toStdString();
}

TEST_F(NumberFields, EveryNumberFieldOfTheSetupScreensTakesItsNumbers) {
    // The shipper setup shows the shipper's counter or the system's, by the numbering switch.
    QSet<QString> declared;
    for (const ui::ControlDecl& c : ladex::shipperControls()) {
        const QLatin1StringView source(c.dataset);
        const Dataset& ds = source == QLatin1StringView("dbsys")   ? dm.dbsys
                            : source == QLatin1StringView("dbDft") ? dm.dbDft
                                                                   : dm.dbctrl;
        if (numeric(ds, QString::fromLatin1(c.field))) declared.insert(QStringLiteral("Tfmctrlsetup.%1").arg(c.name));
    }
    for (const char* systemWide : {"N", "Y"}) {
        SCOPED_TRACE(systemWide);
        dm.dbsys.edit();
        dm.dbsys.setValue("qusysbolno", systemWide);
        dm.dbsys.post();
        ladex::Tfmctrlsetup setup({.dm = &dm, .state = &state, .messages = &messages});
        showAndType(QStringLiteral("Tfmctrlsetup"), &setup);
        // The number of copies is a spin box of its own.
        for (const ui::ControlDecl& c : ladex::shipperControls())
            if (c.kind == ui::ControlKind::Spin)
                typeInto(QStringLiteral("Tfmctrlsetup"), setup.control(QString::fromLatin1(c.name)), dm.dbctrl,
                         QString::fromLatin1(c.field), {{QStringLiteral("4"), 4}});
    }
    EXPECT_TRUE(declared.contains("Tfmctrlsetup.edftvalue"));
    EXPECT_TRUE(declared.contains("Tfmctrlsetup.esyslastbol"));

    {
        ladex::Tfmemailconfig email({.dm = &dm, .messages = &messages, .dataFolder = dir.path()});
        showAndType(QStringLiteral("Tfmemailconfig"), &email);
    }
    {
        ladex::TfmDspSel options({.dm = &dm, .messages = &messages});
        showAndType(QStringLiteral("TfmDspSel"), &options);
    }
    {
        ladex::Tfmdft3rd billTo({.dm = &dm, .state = &state, .messages = &messages});
        showAndType(QStringLiteral("Tfmdft3rd"), &billTo);
    }
    {
        ladex::UsersContext context;
        context.dm = &dm;
        context.messages = &messages;
        ladex::Tfmusers users(context);
        showAndType(QStringLiteral("Tfmusers"), &users);
    }
    {
        add(dm.dbCarrier, {{"ACarrier", "LINKED FREIGHT"}});
        ladex::TfmEmailTrackingLink link(dm, messages);
        showAndType(QStringLiteral("TfmEmailTrackingLink"), &link);
        typeInto(QStringLiteral("TfmEmailTrackingLink"), link.control(QStringLiteral("eProPosition")), dm.dbCarrier,
                 QStringLiteral("ATrackProPosition"), {{QStringLiteral("4"), 4}});
    }
    // The e-mail server's port and the tracking link's position besides the shipper's numbers.
    declared += {"Tfmemailconfig.eport", "TfmEmailTrackingLink.eProPosition", "Tfmctrlsetup.eshipnocopies"};
    EXPECT_EQ(names(reached), names(declared));
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text.toStdString();
}

}  // namespace
