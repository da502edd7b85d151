#include "ladex/masterdata/picklistscreens.h"

#include "ladex/masterdata/masterrules.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/dbgrid.h"

#include <QLabel>

#include <stdexcept>

namespace ladex {

namespace {

using B = ui::DbNavigator::Button;

PickListScreenDecl pickList(int number, TdmDataset dataset, const char* className, const char* formName,
                            const char* field, const char* edit, const char* captionField, const char* tag) {
    return {.number = number,
            .captionField = captionField,
            .screen = {.className = className,
                       .formName = formName,
                       .caption = "",  // set from the captions record at each opening
                       .dataset = dataset,
                       .tag = tag,
                       .columns = {{field}},
                       .filterRow = true,
                       .newField = edit,
                       .navigator = {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Post},
                       .fields = {{.name = edit, .label = " ", .field = field}}}};
}

}  // namespace

const QVector<PickListScreenDecl>& PickListScreens::all() {
    static const QVector<PickListScreenDecl> screens{
        pickList(1, &TDM::dbuser01, "Tfmmntuser01", "fmmntuser01", "user01", "euser01", "yCustOrderLabel", "User01"),
        pickList(2, &TDM::dbuser02, "Tfmmntuser02", "fmmntuser02", "user02", "euser02", "yOurOrderLabel", "User02"),
        pickList(3, &TDM::dbuser03, "Tfmmntuser03", "fmmntuser03", "user03", "euser03", "yPerLabel", "User03"),
        pickList(4, &TDM::dbuser04, "Tfmmntuser04", "fmmntuser04", "user04", "euser04", "yCarrierLabel", "User04"),
        pickList(5, &TDM::dbuser05, "Tfmmntuser05", "fmmntuser05", "user05", "euser05", "yTrailerLabel", "User05"),
        pickList(6, &TDM::dbuser06, "Tfmmntuser06", "fmmntuser06", "user06", "euser06", "ySealLabel", "User06"),
        pickList(7, &TDM::dbuser07, "Tfmmntuser07", "fmmntuser07", "user07", "euser07", "yDept", "User07"),
        pickList(8, &TDM::dbuser08, "Tfmmntuser08", "fmmntuser08", "user08", "euser08", "yDOTHazLabel", "User08"),
        pickList(9, &TDM::dbuser09, "Tfmmntuser09", "fmmntuser09", "user09", "euser09", "yRoute", "User09"),
        pickList(11, &TDM::dbuser11, "Tfmmntuser11", "fmmntuser11", "user11", "euser11", "yLabel3", "User11"),
    };
    return screens;
}

const PickListScreenDecl* PickListScreens::find(const QString& className) {
    for (const PickListScreenDecl& d : all())
        if (className.compare(QLatin1String(d.screen.className), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

const PickListScreenDecl* PickListScreens::find(int number) {
    for (const PickListScreenDecl& d : all())
        if (d.number == number) return &d;
    return nullptr;
}

QString PickListScreens::caption(TDM& dm, const PickListScreenDecl& decl) {
    tables::Dataset& lbls = dm.dblbls;
    if (!lbls.isOpen()) lbls.open();
    // Another screen (or workstation) may have renamed the field since the last opening.
    if (lbls.state() == tables::Dataset::State::Browse) {
        if (lbls.bookmark() == 0)
            lbls.first();
        else
            lbls.refresh();
    }
    return QStringLiteral("Maintain ") + lbls.asString(QLatin1String(decl.captionField)) + QStringLiteral(" File");
}

QString PickListScreens::duplicateMessage(const QString& value) {
    return MasterRules::repeatedKeyMessage({QString()}, {value}, true);
}

std::unique_ptr<MasterScreen> PickListScreens::create(const QString& className, const MasterContext& context,
                                                      QWidget* parent) {
    const PickListScreenDecl* decl = find(className);
    if (!decl) throw std::logic_error("no pick-list screen is named " + className.toStdString());
    TDM& dm = *context.dm;
    const QString text = caption(dm, *decl);
    auto screen = std::make_unique<MasterScreen>(decl->screen, context, parent);
    screen->setWindowTitle(text);
    const QString field = QString::fromLatin1(decl->screen.columns.first().field);
    screen->grid()->setColumns({ui::GridColumn::text(field, 0, text)});
    const QString edit = QString::fromLatin1(decl->screen.fields.first().name);
    if (QLabel* label = screen->label(edit)) label->setText(text);

    // A value already in a list with a unique tag is refused by the screen before the post.
    tables::Dataset* list = &(dm.*decl->screen.dataset);
    if (!list->isOpen()) list->open();
    return screen;
}

void PickListScreens::showModal(const QString& className, const MasterContext& context, QWidget* parent) {
    std::unique_ptr<MasterScreen> screen = create(className, context, parent);
    screen->exec();
}

void PickListScreens::maintain(int number, const MasterContext& context, QWidget* parent) {
    const PickListScreenDecl* decl = find(number);
    if (!decl) throw std::logic_error("no pick list numbered " + std::to_string(number));
    tables::Dataset& list = context.dm->*decl->screen.dataset;
    if (!list.isOpen()) list.open();
    list.first();
    showModal(QString::fromLatin1(decl->screen.className), context, parent);
}

}  // namespace ladex
