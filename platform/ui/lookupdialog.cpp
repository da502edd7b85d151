/*
 * Builds a modal list of a look-up's records: its own LookupLink and a read-only DbGrid both work
 * on the setup's dataset, so a search typed in the box moves the same record the grid shows.
 * Accepting leaves the dataset on the chosen record, which currentValue() reads. The user button
 * runs the setup's handler and then refreshes the dataset.
 */
#include "lookupdialog.h"

#include "datalink.h"
#include "dbgrid.h"
#include "lookuplink.h"
#include "platform/tables/dataset.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

LookupDialog::LookupDialog(const LookupSetup& setup, QWidget* parent)
    : QDialog(parent),
      setup_(setup),
      lookup_(new LookupLink(this)),
      grid_(new DbGrid(this)),
      search_(new QLineEdit(this)),
      userButton_(new QPushButton(setup.userButtonCaption, this)) {
    setWindowTitle(setup.dialogCaption);
    lookup_->setLookup(setup.dataset, setup.field);
    lookup_->setCaseSensitive(setup.caseSensitive);

    // listColumns always gives at least one column.
    const QVector<GridColumn> columns = listColumns(setup);
    grid_->setColumns(columns);
    grid_->setReadOnly(true);
    grid_->setDataset(setup.dataset);

    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(tr("Search for:"), this);
    searchLabel->setBuddy(search_);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(userButton_, QDialogButtonBox::ActionRole);
    // Enter does not press the user button.
    userButton_->setAutoDefault(false);
    userButton_->setVisible(!setup.userButtonCaption.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(grid_, 1);
    layout->addWidget(buttons);

    // Starts at 60 px and adds each column's pixel width, with an unset width counted as 20
    // characters, then clamps to 320..1000. For example, two columns whose pixelWidth is 80 each
    // give 220, which becomes 320.
    int width = 60;
    for (int c = 0; c < columns.size(); ++c) width += grid_->pixelWidth(columns[c].width > 0 ? columns[c].width : 20);
    resize(std::clamp(width, 320, 1000), 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter or a double click on a record accepts the dialog, just as OK does.
    connect(grid_, &DbGrid::activated, this, &QDialog::accept);
    connect(userButton_, &QPushButton::clicked, this, &LookupDialog::runUserButton);
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        lookup_->search(text);
        // The search moves the dataset, so the grid is synced to show the new record.
        grid_->sync();
    });
    grid_->setFocus();
}

QVector<GridColumn> LookupDialog::listColumns(const LookupSetup& setup) {
    QVector<GridColumn> columns;
    for (const LookupColumn& c : setup.columns) {
        const bool lookupField = c.field.compare(setup.field, Qt::CaseInsensitive) == 0;
        columns << GridColumn::text(c.field, c.width, c.title.isEmpty() && lookupField ? setup.title : c.title);
    }
    // A setup without columns lists the look-up field alone.
    if (columns.isEmpty()) columns << GridColumn::text(setup.field, 0, setup.title);
    return columns;
}

void LookupDialog::setMessageService(MessageService* messages) {
    lookup_->setMessageService(messages);
    grid_->link()->setMessageService(messages);
}

QString LookupDialog::currentValue() const {
    return lookup_->currentValue();
}

void LookupDialog::runUserButton() {
    if (setup_.userButton) setup_.userButton();
    // The dataset is read again so that changes made by the user button show in the list.
    if (lookup_->isActive()) lookup_->run([this] { lookup_->dataset()->refresh(); });
    grid_->sync();
}

}  // namespace ui

#include "moc_lookupdialog.cpp"
