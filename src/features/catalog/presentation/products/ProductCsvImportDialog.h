#pragma once

#include "core/widgets/CardDialog.h"
#include "features/catalog/data/CatalogState.h"
#include "features/catalog/utils/ProductCsvCodec.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;

// Reviews CSV text from a file or pasted before anything is created, then creates the
// accepted products one by one, stopping at the first refusal. Decoding runs on a worker
// thread; closing the dialog stops an import after the product in flight.
class ProductCsvImportDialog : public CardDialog {
    Q_OBJECT
public:
    static constexpr int previewRows = 5;
    static constexpr int shownErrors = 4;

    ProductCsvImportDialog(state::ProviderContainer& container, CatalogState catalog,
                           QStringList brandNames, QStringList supplierNames,
                           QWidget* anyWidgetInWindow);

    // Asks the file dialog for one CSV file and loads it.
    void chooseFile();
    // Reads the file at path and reviews it at once (file mode); a file-system failure only
    // shows its message.
    QCoro::Task<> loadFile(QString path);
    // Reviews the paste text.
    QCoro::Task<> reviewPaste();
    // Creates the accepted products of the review.
    QCoro::Task<> runImport();
    void copyTemplate();
    void pasteInstead();

    const std::optional<ProductCsvImportResult>& result() const { return m_result; }
    bool isBusy() const { return m_busy; }
    bool isReviewing() const { return m_reviewing; }
    const QString& fileName() const { return m_fileName; }

    // The reason an import stopped at a failed service request.
    static QString failureReason(const std::exception_ptr& error);

Q_SIGNALS:
    // True when the import's first creation is sent, false once its last one has ended.
    void importRunning(bool running);

private:
    QCoro::Task<std::optional<ProductCsvImportResult>> reviewText(QString text);
    void render();
    void renderFilePanel();
    void renderReview();

    state::ProviderContainer& m_container;
    CatalogState m_catalog;
    QStringList m_brandNames;
    QStringList m_supplierNames;
    QPointer<QWidget> m_page;

    std::optional<ProductCsvImportResult> m_result;
    QString m_fileName;
    QString m_fileText;                 // the chosen file's text, reviewed again on request
    std::optional<QString> m_fileError; // why the chosen file holds no CSV text
    bool m_busy = false;
    bool m_reviewing = false;
    int m_generation = 0; // bumped by every change that makes a running review stale

    AppButton* m_choose = nullptr;
    AppButton* m_template = nullptr;
    QWidget* m_pastePanel = nullptr;
    QPlainTextEdit* m_paste = nullptr;
    QWidget* m_filePanel = nullptr;
    QLabel* m_fileNameLabel = nullptr;
    QLabel* m_rowCountLabel = nullptr;
    AppButton* m_pasteInstead = nullptr;
    QVBoxLayout* m_previewLayout = nullptr;
    QWidget* m_reviewPanel = nullptr;
    QLabel* m_reviewIcon = nullptr;
    QLabel* m_reviewHeading = nullptr;
    QLabel* m_reviewBody = nullptr;
    QLabel* m_reviewMore = nullptr;
    QWidget* m_progressRow = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressCount = nullptr;
    AppButton* m_cancel = nullptr;
    AppButton* m_primary = nullptr;
};

} // namespace kiv
