/*
 * Builds the modal legal statement dialog: a red caution, a memo bound to the legal dataset's
 * statement field, and Edit commands that reset the statement, choose its print font and toggle
 * the watermark through the legal rules object. The statement font is kept as a string setting,
 * with a 6-point Arial fallback. Closing goes through done, which keeps the screen open while the
 * rules refuse to post the statement.
 */
#include "ladex/setup/tfmlegal.h"

#include "ladex/setup/setupcommand.h"

#include "ladex/startup/tdm.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

#include <QAction>
#include <QFontDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ladex {

// Setting key holding the statement font as QFont::toString text.
const sys::Setting<QString> kStatementFont{"System/ppMemo1_Font"};

const QString Tfmlegal::kCaution =
    QStringLiteral("CAUTION:  Do not change the following statement unless consulted by legal representation.  ");

// The fallback used when nothing is stored or the stored text does not parse.
QFont designStatementFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(6);
    return font;
}

QFont statementFont() {
    const QString stored = kStatementFont.get();
    QFont font;
    // An empty setting or one QFont::fromString rejects both give the design font.
    if (stored.isEmpty() || !font.fromString(stored)) return designStatementFont();
    return font;
}

void storeStatementFont(const QFont& font) {
    // Stored in the form statementFont reads back with fromString.
    kStatementFont.set(font.toString());
}

namespace {

// The screen's controls, in focus order; the caution's text is the screen's own (kCaution).
const QVector<ui::ControlDecl>& legalControls() {
    using K = ui::ControlKind;
    // lblCaution has no caption because the constructor sets kCaution; btnClose is auto-default,
    // so Enter presses it.
    static const QVector<ui::ControlDecl> list = {
        {.name = "lblCaution", .kind = K::Text},
        {.name = "erecmemo", .kind = K::Memo, .field = "lrecmemo"},
        {.name = "btnClose", .kind = K::Button, .caption = "Close", .autoDefault = true},
    };
    return list;
}

}  // namespace

// context.dm and context.messages are dereferenced here, so both must be set.
Tfmlegal::Tfmlegal(const LegalContext& context, QWidget* parent)
    : QDialog(parent), context_(context), dm_(*context.dm), rules_(*context.dm, *context.messages) {
    setObjectName(QStringLiteral("fmlegal"));
    setWindowTitle(QStringLiteral("Legal Screen"));
    auto* outer = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    outer->setMenuBar(menus);
    // Close1 calls accept, which goes through done and so through the statement post.
    ui::MenuBuilder(*this, actions_)
        .build(menus,
               {ui::submenu({}, QStringLiteral("&File"),
                            {ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { accept(); })}),
                ui::submenu({}, QStringLiteral("&Edit"),
                            {ui::command(QStringLiteral("ResetLegal1"),
                                         QStringLiteral("Reset Legal Statement Verbage to original BOL Default"),
                                         [this] { ResetStatement(); }),
                             ui::command(QStringLiteral("FonttoPrint1"), QStringLiteral("Font to print"),
                                         [this] { FontToPrint(); }),
                             ui::command(QStringLiteral("Watermark1"), QStringLiteral("Watermark"),
                                         [this] { ToggleWatermark(); })
                                 .withCheck()}),
                ui::helpMenu(context_.help, context_.about)});

    ui::FormBuilder builder(this, &dm_.dblegl);
    for (const ui::ControlDecl& c : legalControls()) builder.build(c);
    auto* caution = static_cast<QLabel*>(builder.control(QStringLiteral("lblCaution")));
    caution->setText(kCaution);
    caution->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    caution->setWordWrap(true);
    outer->addWidget(caution);
    memo_ = static_cast<ui::DbMemo*>(builder.control(QStringLiteral("erecmemo")));
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(memo_, 1);
    QWidget* close = builder.control(QStringLiteral("btnClose"));
    connect(static_cast<QPushButton*>(close), &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(close, 0, Qt::AlignRight);

    ui::FormBehaviour::setMessageService(this, context_.messages);
    ui::PlacementStore::attach(this, QStringLiteral("Legal"));
    resize(640, 420);
}

Tfmlegal::~Tfmlegal() = default;

void Tfmlegal::showModal(const LegalContext& context, QWidget* parent) {
    Tfmlegal form(context, parent);
    form.exec();
}

void Tfmlegal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The tick is refreshed from the rules on every show.
    actions_.value(QStringLiteral("Watermark1"))->setChecked(rules_.watermark());
}

void Tfmlegal::ResetStatement() {
    rules_.resetStatement();
}

void Tfmlegal::FontToPrint() {
    const QFont current = statementFont();
    QFont chosen = current;
    // A chooseFont hook replaces the font dialog, and its result is taken as is.
    if (context_.chooseFont) {
        chosen = context_.chooseFont(current);
    } else {
        bool ok = false;
        chosen = QFontDialog::getFont(&ok, current, this);
        // On cancel the current font is kept, and it is still stored and applied.
        if (!ok) chosen = current;
    }
    storeStatementFont(chosen);
    if (context_.applyStatementFont) context_.applyStatementFont(chosen);
}

void Tfmlegal::ToggleWatermark() {
    // The tick follows the stored value, also when the change was refused.
    actions_.value(QStringLiteral("Watermark1"))->setChecked(rules_.toggleWatermark());
}

void Tfmlegal::done(int result) {
    // A statement the table refuses is shown and the screen stays open.
    if (!rules_.postStatement()) return;
    QDialog::done(result);
}

}  // namespace ladex

#include "moc_tfmlegal.cpp"
