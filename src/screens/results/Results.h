// The page that follows a test: a percentage for each of its parts, and the further products that suit them.
#pragma once

#include "base/VekClasses.h"
#include "screens/base/VekForms.h"
#include "screens/results/Suggestions.h"

class TListLabel;

class TResultsForm : public TVekForm
{
public:
    using TVekForm::TVekForm;

    void Setup(int parentID, int id);

    void HandleCommand(Command command) override;
    QString GetHelpContext() override { return {}; }
    void Rebuild() override;
    void BuildNavBar() override;
    void UpdateTexts(TLanguage language) override;
    // Draws the page with its captions onto a printer's canvas.
    void PrintPage(TCanvas& canvas);

protected:
    void PlayIntro() override;
    void PaintScreen() override;
    bool PreviewKey(QKeyEvent& event) override;

private:
    QString Property(const QString& name) const;
    void BuildPage();
    void LoadInstruction();
    void DrawPage(TCanvas& canvas);
    void DrawCategories(TCanvas& canvas, const std::vector<TFolderResult>& categories);
    void DrawProduct(TCanvas& canvas, int product);
    std::vector<TProductResult> DrawMatrix(TCanvas& canvas, const std::vector<TFolderResult>& categories);
    void DrawSuggestions(TCanvas& canvas, const std::vector<TProductResult>& results);
    void DrawColumnLines(TCanvas& canvas, int y) const;
    void DrawMarker(TCanvas& canvas, int product, int rowTop) const;
    TListLabel& AddLabel(const QString& caption, const TRect& bounds);
    void OpenProductPage(const QString& code);

    TMultiLangText instructionText_;
    // Until the instruction was first shown.
    bool firstStart_ = false;
    // Keeps the screen from counting as idle while the mouse rests on a product.
    QTimer hoverTimer_;
    int productCount_ = 0;
    // While the page is printed, captions are drawn here instead of becoming labels.
    TCanvas* printCanvas_ = nullptr;
    std::vector<std::unique_ptr<QWidget>> pageControls_;
};
