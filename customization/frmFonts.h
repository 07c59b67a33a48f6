#pragma once

#include "customization/PrintAreas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QFont>
#include <QString>

#include <cstdint>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace platform::ui {
class OptionGroup;
}

namespace customization {

// The text sample of one print area: the area's text in its font and colour, one line starting at a
// horizontal position in twips.
class LayoutSampleBox : public QWidget {
    Q_OBJECT
public:
    explicit LayoutSampleBox(QWidget* parent);
    void Clear();
    void PrintAt(int left, const QString& text); // twips from the box's left edge
    void setSampleFont(const QFont& font, int32_t color);
    QString PrintedText() const { return text_; }
    int CurrentX() const { return left_; }
    int32_t SampleColor() const { return color_; }
    int TextWidth(const QString& text) const; // twips, in the sample font
    int TextHeight(const QString& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int left_ = 0;
    int32_t color_ = 0;
};

// The layout of one certificate kind (numSetupKind): for each of the ten print areas whether it is
// printed, its font and position, the texts of the layout itself, the store logo and three page options.
class frmFonts : public platform::ui::Form {
    Q_OBJECT
public:
    frmFonts();

    void Load() override;
    void Activate() override; // takes the picture chosen in the image selection dialog

    // The edit form's four operations.
    void LoadLayoutForm();
    int16_t LayoutChanged() const;
    int16_t ValidateLayout();
    void StoreLayoutForm();

    void ShowLayoutArea();
    void RefreshLayoutSample(int area);
    void ApplySampleFont(int area);
    void ShowLogoSample();
    void PlaceLogoSample();

    void cmdTab_Click();
    void chkPrintThisArea_Click();
    void btnAlign_Click(int16_t index);
    void cmdFont_Click();
    void cmdPicture_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    // The hidden labels whose caption changes drive the samples. A logo file chosen by the user becomes the
    // logo setting's file name; ShowIconFile only shows it.
    void SetIconFileName(const QString& path);
    bool ShowIconFile(const QString& path);
    void SetCertificateCaption(const QString& caption);
    void SetFooterCaption(const QString& caption);

    const LayoutAreas& WorkingAreas() const { return areas_; }
    int CurrentTab() const { return currentTab_; }

    QLabel* lblHeading = nullptr;
    QLabel* lblMini_Maxi = nullptr;
    QTabWidget* cmdTab = nullptr;
    platform::ui::ControlArray<QWidget> fraTab{QStringLiteral("fraTab")}; // the ten pages
    QCheckBox* chkPrintThisArea = nullptr;

    QLineEdit* txtLetterHead = nullptr;
    QLineEdit* txtAddress = nullptr;
    platform::ui::OptionGroup* btnUnderline = nullptr;
    QLabel* lblIconFileName = nullptr;
    QLineEdit* txtCertPrefix = nullptr;
    QLineEdit* txtCertNo = nullptr;
    QLineEdit* txtCertSuffix = nullptr;
    QLabel* txtCertificate = nullptr;
    platform::ui::ControlArray<QLabel> picBody{QStringLiteral("picBody")}; // 0 labels, 1 data
    platform::ui::OptionGroup* btnSignatureLine = nullptr;
    platform::ui::OptionGroup* btnBusinessPosition = nullptr;
    QLineEdit* txtDisclaimer = nullptr;
    QLineEdit* txtFooterLine1 = nullptr;
    QLineEdit* txtFooterLine2 = nullptr;
    QLabel* txtFooter = nullptr;

    QGroupBox* fraAlignment = nullptr;
    platform::ui::OptionGroup* btnAlign = nullptr;
    QPushButton* cmdFont = nullptr;
    QPushButton* cmdPicture = nullptr;
    QGroupBox* pnlSample = nullptr;
    LayoutSampleBox* picSample = nullptr;
    QFrame* ImageMan1 = nullptr;
    QLabel* imgStretched = nullptr;

    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* imgFinish = nullptr;

private:
    void BuildTabs();
    void TextToArea(int area, const QString& text);
    void CertificateParts_Change();
    void FooterLines_Change();
    void PlacePrintCheck();

    LayoutAreas areas_{};
    int currentTab_ = 0;
    bool loading_ = false;
    int16_t underlineIndex_ = 0;
    int16_t signatureLineIndex_ = 0;
    int16_t businessPositionIndex_ = 0;
};

} // namespace customization
