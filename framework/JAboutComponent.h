#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The content of the About box: the application's image, name and version, a description, a
    request to rate the application, a notice line and two links, each shown only when it has an
    address. It is laid out at a fixed size; the application gives it its contents. */
class JAboutComponent : public juce::Component
{
public:
    JAboutComponent();
    ~JAboutComponent() override;

    void setContents (const juce::Image& image, const juce::String& name, const juce::String& version,
                      const juce::String& description, const juce::String& rating, const juce::String& notice,
                      const juce::String& storeLinkText, const juce::URL& storeAddress,
                      const juce::String& homeLinkText, const juce::URL& homeAddress);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label& getTitleLabel() const { return *titleLabel; }
    juce::Label& getVersionLabel() const { return *versionLabel; }
    juce::TextEditor& getDescription() const { return *description; }
    juce::Label& getNoticeLabel() const { return *noticeLabel; }
    juce::HyperlinkButton& getHomeLink() const { return *homeLink; }
    juce::ImageButton& getImageButton() const { return *imageButton; }
    juce::TextEditor& getRatingText() const { return *ratingText; }
    juce::HyperlinkButton& getStoreLink() const { return *storeLink; }

    static constexpr int width = 526;
    static constexpr int height = 192;
    static constexpr juce::uint32 backgroundColour = 0xfff7f7f7;
    static constexpr juce::uint32 bandColour = 0xffededed;
    static constexpr int bandTop = 152;

    static constexpr float linkFontHeight = 14.0f;

    static const char* const versionPrefix; // "version "
    static const char* const typefaceName;  // "Lucida Grande"

    /** The face the texts are drawn in: typefaceName when the system has it, else the
        look-and-feel's sans-serif face. */
    static juce::String getTypefaceName();

private:
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::Label> versionLabel;
    std::unique_ptr<juce::TextEditor> description;
    std::unique_ptr<juce::Label> noticeLabel;
    std::unique_ptr<juce::HyperlinkButton> homeLink;
    std::unique_ptr<juce::ImageButton> imageButton;
    std::unique_ptr<juce::TextEditor> ratingText;
    std::unique_ptr<juce::HyperlinkButton> storeLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JAboutComponent)
};
