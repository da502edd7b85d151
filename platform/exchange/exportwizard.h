// The export wizard over one dataset: format, file (the documents folder's "Export.TXT" at
// first), options with the presets kept in the data folder, then the run
// ("Exporting...") with every field of the dataset as a column.
#pragma once

#include "platform/exchange/exporter.h"
#include "platform/exchange/presetstore.h"

#include <QWizard>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tables {
class Dataset;
}
namespace ui {
class MessageService;
}

namespace exchange {

struct ExportWizardSetup {
    QString caption;
    tables::Dataset* dataset = nullptr;
    QString presetFolder;     // the data folder
    QString documentsFolder;  // where the file is offered first
    ui::MessageService* messages = nullptr;
};

class ExportWizard : public QWizard {
    Q_OBJECT
public:
    enum Page { FormatPage, FilePage, OptionsPage };

    ExportWizard(const ExportWizardSetup& setup, QWidget* parent = nullptr);

    Preset preset() const;
    void applyPreset(const Preset& chosen);
    bool loadPreset(const QString& name);
    bool savePreset(const QString& name);

    const std::optional<ExportResult>& result() const { return result_; }

    QListWidget* formatList() const { return formats_; }
    QLineEdit* fileEdit() const { return file_; }
    QCheckBox* titleRowBox() const { return titleRow_; }
    QComboBox* delimiterBox() const { return delimiter_; }
    QLineEdit* tableNameEdit() const { return tableName_; }
    QComboBox* presetBox() const { return preset_; }
    QLabel* statusLabel() const { return status_; }

private:
    friend class ExportWizardPage;
    QString formatId() const;
    void formatChanged();
    bool runExport();
    void refreshPresets(const QString& select);

    ExportWizardSetup setup_;
    PresetStore store_;
    std::optional<ExportResult> result_;
    QListWidget* formats_ = nullptr;
    QLineEdit* file_ = nullptr;
    QCheckBox* titleRow_ = nullptr;
    QComboBox* delimiter_ = nullptr;
    QLineEdit* tableName_ = nullptr;
    QComboBox* preset_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace exchange
