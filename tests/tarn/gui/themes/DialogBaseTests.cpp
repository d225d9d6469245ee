#include "tarn/gui/dialogs/DialogBase.h"
#include "tests/tarn/gui/themes/ThemeFixture.h"

namespace
{
class DialogBaseTest : public test::ThemeFixture
{
protected:
    void show()
    {
        window.addChildComponent (dialog);
        dialog.show();
    }

    tarn::DialogBase dialog { "question", 2 };
};

TEST_F (DialogBaseTest, AClickOutsideTheBoxCancelsAndOkayAccepts)
{
    auto numCancels = 0;
    dialog.onCancel = [&] { ++numCancels; };
    show();

    // The box spans 129.45 to 370.55.
    window.click ({ 370, 200 });
    EXPECT_TRUE (dialog.isVisible());

    window.click ({ 371, 200 });
    EXPECT_EQ (numCancels, 1);
    EXPECT_FALSE (dialog.isVisible());

    dialog.show();
    window.click (dialog.getAcceptButton());
    EXPECT_EQ (dialog.getResult(), tarn::Popup::accepted);
}

TEST_F (DialogBaseTest, ShowsItsMessageOnBlackAndShrinksOneOfTooManyLines)
{
    show();
    EXPECT_EQ (window.getColourAt ({ 140, 200 }), juce::Colours::black);

    const auto fullHeight = dialog.getTitleLabel().getFont().getHeight();

    dialog.setText ("one\ntwo");
    EXPECT_FLOAT_EQ (dialog.getTextLabel().getFont().getHeight(), fullHeight);

    dialog.setText ("one\ntwo\nthree");
    EXPECT_FLOAT_EQ (dialog.getTextLabel().getFont().getHeight(), fullHeight * 2.0f / 3.0f);
}

TEST_F (DialogBaseTest, ArrangesThePartsThatAreVisible)
{
    dialog.setTextEditorVisible (true);
    show();

    const auto& editor = dialog.getTextEditor();
    EXPECT_EQ (editor.getX(), dialog.getCancelButton().getX());
    EXPECT_EQ (editor.getRight(), dialog.getAcceptButton().getRight());
    EXPECT_EQ (editor.getY(), dialog.getTextLabel().getBottom());

    dialog.setCancelButtonVisible (false);
    dialog.setSize (300, 300);
    EXPECT_EQ (dialog.getAcceptButton().getBounds().getCentreX(), 150);
}

TEST_F (DialogBaseTest, GivesItsButtonsItsOwnColoursOrTheBoxs)
{
    dialog.setColour (tarn::Popup::boxColourId, juce::Colours::navy);
    dialog.setColour (juce::TextButton::textColourOffId, juce::Colours::orange);
    show();

    EXPECT_EQ (dialog.getAcceptButton().findColour (juce::TextButton::buttonColourId), juce::Colours::navy);
    EXPECT_EQ (dialog.getAcceptButton().findColour (juce::TextButton::textColourOffId), juce::Colours::orange);
}
} // namespace
