/*
 * Builds the pick-list maintenance screens from the user-field table. all() composes one
 * MasterScreenDecl per entry of common::pickLists() on its first call and keeps them for the
 * program's life, so the pointers that find() returns stay valid. create() turns a declaration
 * into a MasterScreen and puts the caption read from dblbls at that moment into the window title,
 * the grid column heading and the edit's label. maintain() first moves the list to its first
 * record; showModal() then runs create() and exec(), so a menu item needs only the list number.
 */
#include "ladex/masterdata/picklistscreens.h"

#include "common/userfields.h"
#include "ladex/masterdata/masterrules.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/dbgrid.h"

#include <QLabel>

#include <deque>
#include <stdexcept>

namespace ladex {

namespace {

using B = ui::DbNavigator::Button;

// One pick-list screen: a single grid column and a single upper-case edit on the same field, a
// filter row, and a navigator without the ten-record jumps. The field caption " " is only a
// placeholder: create() sets the label to the caption text.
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
                       .fields = {{.name = edit, .field = field, .caption = " ", .upperCase = true}}}};
}

}  // namespace

const QVector<PickListScreenDecl>& PickListScreens::all() {
    // The lambda runs once, on the first call; every later call returns the same vector.
    static const QVector<PickListScreenDecl> screens = [] {
        // The declarations keep pointers to their names: the composed ones live here for good.
        static std::deque<QByteArray> names;
        // A deque's emplace_back leaves earlier elements where they are, so the pointer returned
        // for each earlier name stays valid as more are added.
        auto keep = [](const QByteArray& name) { return names.emplace_back(name).constData(); };
        QVector<PickListScreenDecl> all;
        for (const common::UserField& f : common::pickLists()) {
            // Example: list field "user04" with class "Tfmmntuser04" gives form "fmmntuser04" (the
            // class without its first character), edit "euser04" and tag "User04" (mid(4) keeps
            // "04").
            const QByteArray list(f.listField.data(), f.listField.size());  // user01 ...
            // The form is named as its class without the "T"; the edit is "e" + the list field, and the
            // index tag, which also keys the screen's stored placement, "User" + the list's number.
            all.push_back(pickList(f.number, TDM::userList(f.number), f.screen.data(), f.screen.data() + 1,
                                   f.listField.data(), keep("e" + list), f.captionField.data(),
                                   keep("User" + list.mid(4))));
        }
        return all;
    }();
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
    // The captions table is opened on demand, so a caption can be read before anything else has
    // used the table.
    if (!lbls.isOpen()) lbls.open();
    // Another screen (or workstation) may have renamed the field since the last opening.
    if (lbls.state() == tables::Dataset::State::Browse) {
        // Bookmark 0 is taken as no current record yet, so the table moves to its first record;
        // otherwise refresh() re-reads the current one. In any state other than Browse the record
        // is read as it stands, without moving or refreshing.
        if (lbls.bookmark() == 0)
            lbls.first();
        else
            lbls.refresh();
    }
    // Example: a caption field holding "Region" gives "Maintain Region File".
    return QStringLiteral("Maintain ") + lbls.asString(QLatin1String(decl.captionField)) + QStringLiteral(" File");
}

QString PickListScreens::duplicateMessage(const QString& value) {
    // Uses the master rules' repeated-key message for a single unnamed key field that holds value.
    return MasterRules::repeatedKeyMessage({QString()}, {value}, true);
}

std::unique_ptr<MasterScreen> PickListScreens::create(const QString& className, const MasterContext& context,
                                                      QWidget* parent) {
    const PickListScreenDecl* decl = find(className);
    // The exception names the class that was asked for.
    if (!decl) throw std::logic_error("no pick-list screen is named " + className.toStdString());
    TDM& dm = *context.dm;
    // The caption is read before the screen is built, so one reading supplies the title, the
    // column heading and the label.
    const QString text = caption(dm, *decl);
    auto screen = std::make_unique<MasterScreen>(decl->screen, context, parent);
    screen->setWindowTitle(text);
    const QString field = QString::fromLatin1(decl->screen.columns.first().field);
    screen->grid()->setColumns({ui::GridColumn::text(field, 0, text)});
    const QString edit = QString::fromLatin1(decl->screen.fields.first().name);
    if (QLabel* label = screen->label(edit)) label->setText(text);

    // A value already in a list with a unique tag is refused by the screen before the post.
    tables::Dataset* list = &(dm.*decl->screen.dataset);
    // An open list keeps its current position; only a closed one is opened here.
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
    // first() runs after any open, so the screen starts on the list's first record wherever the
    // list stood before.
    list.first();
    showModal(QString::fromLatin1(decl->screen.className), context, parent);
}

}  // namespace ladex
