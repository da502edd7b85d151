/*
 * Builds the question shown after an import: whether to make the bills of every imported order
 * now. The constructor builds a menu bar and the six declared controls. "YES" asks the commands
 * object for a fresh OrderImport, runs createAll, reports bills made and accepts the dialog. "NO"
 * and File/Close reject it, and View opens the imported-records viewer over it. The dialog deletes
 * itself when closed and remembers only its position.
 */
#include "ladex/orders/tfmimpbolcreation.h"

#include "ladex/orders/ordercommands.h"
#include "ladex/orders/tfmviewimportbols.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

const QString Tfmimpbolcreation::kCaption = QStringLiteral("Varnel Bill of Lading - BOL Creation Step");
const QString Tfmimpbolcreation::kQuestion = QStringLiteral("Would you like to create BOL's for all imported Orders?");

// The constructor fills lblExplain1..3 from this list by index, so its order is the order the
// lines appear in.
const QStringList& Tfmimpbolcreation::explanation() {
    static const QStringList lines{
        QStringLiteral("By selecting Yes, the program will create BOL records for each"),
        QStringLiteral("imported Order.  If you select No, they will stay in the Import file"),
        QStringLiteral("for individual Order loading selections.")};
    return lines;
}

namespace {

// The constructor picks these by index: 0 the question, 1 to 3 the explanation lines, 4 and 5 the
// buttons. Reordering the list changes which widget becomes which.
const QVector<ui::ControlDecl> kControls{
    {.name = "lblQuestion", .kind = ui::ControlKind::Text},
    {.name = "lblExplain1", .kind = ui::ControlKind::Text},
    {.name = "lblExplain2", .kind = ui::ControlKind::Text},
    {.name = "lblExplain3", .kind = ui::ControlKind::Text},
    {.name = "btnYes", .kind = ui::ControlKind::Button, .caption = "YES", .autoDefault = true},
    {.name = "btnNo", .kind = ui::ControlKind::Button, .caption = "NO", .autoDefault = true},
};

}  // namespace

Tfmimpbolcreation::Tfmimpbolcreation(OrderCommands& commands, QWidget* parent) : QDialog(parent), commands_(commands) {
    setObjectName(QStringLiteral("fmimpbolcreation"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* bar = new QMenuBar(this);
    ui::MenuBuilder(*this, items_)
        .build(
            bar,
            {ui::submenu({}, QStringLiteral("&File"),
                         {ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { btnNoClick(); })}),
             ui::submenu({}, QStringLiteral("&View"),
                         {ui::command(QStringLiteral("ViewImportedRecords1"), QStringLiteral("View Imported Records"),
                                      [this] { ViewImportedRecords1Click(); })}),
             // No help viewer exists: the help item is hidden, as on the other screens.
             ui::submenu({}, QStringLiteral("&Help"),
                         {ui::command(QStringLiteral("Help1"), QStringLiteral("&Help")).hiddenAndDisabled(),
                          ui::aboutCommand()})});

    ui::FormBuilder builder(this, nullptr);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    // The casts take for granted that the builder makes a QLabel for a Text control and a
    // QPushButton for a Button control.
    auto* question = static_cast<QLabel*>(builder.build(kControls[0]));
    question->setText(kQuestion);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    layout->addWidget(question);
    // Three passes, matching both the three explanation lines and kControls[1] to kControls[3].
    for (int i = 0; i < 3; ++i) {
        auto* line = static_cast<QLabel*>(builder.build(kControls[1 + i]));
        line->setText(explanation().at(i));
        layout->addWidget(line);
    }
    btnYes_ = static_cast<QPushButton*>(builder.build(kControls[4]));
    btnNo_ = static_cast<QPushButton*>(builder.build(kControls[5]));
    auto* buttons = new QHBoxLayout;
    // Stretches on both sides keep the two buttons centred.
    buttons->addStretch(1);
    buttons->addWidget(btnYes_);
    buttons->addWidget(btnNo_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(btnYes_, &QPushButton::clicked, this, &Tfmimpbolcreation::btnYesClick);
    connect(btnNo_, &QPushButton::clicked, this, &Tfmimpbolcreation::btnNoClick);
    ui::PlacementStore::attach(this, QStringLiteral("ImpBolCreation"), ui::PlacementStore::What::PositionOnly);
}

// createAll reports its own failures in the outcome it returns, and that outcome is dropped here.
// A thrown exception is shown instead. Each order's bill commits on its own, so bills made before
// a failure stay. billsMade and accept therefore run either way.
void Tfmimpbolcreation::btnYesClick() {
    try {
        commands_.makeImport()->createAll();
    } catch (const std::exception& e) {
        commands_.messages().error(QString::fromUtf8(e.what()));
    }
    commands_.billsMade();
    accept();
}

void Tfmimpbolcreation::btnNoClick() {
    reject();
}

// The viewer is parented to this dialog, so it goes with the dialog at the latest, and it runs
// through commands_.exec.
void Tfmimpbolcreation::ViewImportedRecords1Click() {
    auto* view = new Tfmviewimportbols(commands_, this);
    commands_.exec(*view);
}

}  // namespace ladex

#include "moc_tfmimpbolcreation.cpp"
