#include "framework/JAboutComponent.h"

#include <cmath>

const char* const JAboutComponent::versionPrefix = "version ";
const char* const JAboutComponent::typefaceName = "Lucida Grande";

namespace
{
juce::Font aboutFont (float size, bool bold = false)
{
    return juce::Font (JAboutComponent::getTypefaceName(), size, bold ? juce::Font::bold : juce::Font::plain);
}

/** The height that shows every line of the text box's text whole, with the box's border. */
int heightShowingAllText (const juce::TextEditor& editor)
{
    return editor.getTextHeight() + editor.getBorder().getTopAndBottom();
}

std::unique_ptr<juce::Label> makeAboutLabel (juce::Justification justification)
{
    auto label = std::make_unique<juce::Label>();
    label->setFont (juce::Font (15.0f));
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    return label;
}

void setReadOnlyText (juce::TextEditor& editor, const juce::String& text, juce::Colour colour, float size)
{
    editor.setReadOnly (true);
    editor.setMultiLine (true, true);
    editor.setCaretVisible (false);
    editor.setScrollbarsShown (false);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::textColourId, colour);
    editor.setFont (aboutFont (size));
    editor.setText (text);
}

/** A link is made anew with its address rather than given one: JUCE's assignment of an
    address copies an empty block of post data through a null pointer. A link without an
    address has no page to open, and is not shown. */
void setLink (juce::Component& parent, std::unique_ptr<juce::HyperlinkButton>& link, const juce::String& text,
              const juce::URL& address)
{
    const auto bounds = link->getBounds();
    const int index = parent.getIndexOfChildComponent (link.get());

    link = std::make_unique<juce::HyperlinkButton> (text, address);
    link->setFont (aboutFont (JAboutComponent::linkFontHeight), false, juce::Justification::right);
    link->setBounds (bounds);
    parent.addChildComponent (*link, index);
    link->setVisible (! address.isEmpty());
}
} // namespace

JAboutComponent::JAboutComponent()
    : titleLabel (makeAboutLabel (juce::Justification::topLeft)),
      versionLabel (makeAboutLabel (juce::Justification::topRight)),
      description (std::make_unique<juce::TextEditor>()),
      noticeLabel (makeAboutLabel (juce::Justification::centredLeft)),
      homeLink (std::make_unique<juce::HyperlinkButton>()),
      imageButton (std::make_unique<juce::ImageButton>()),
      ratingText (std::make_unique<juce::TextEditor>()),
      storeLink (std::make_unique<juce::HyperlinkButton>())
{
    for (juce::Component* child : { (juce::Component*) titleLabel.get(), (juce::Component*) versionLabel.get(),
                                    (juce::Component*) description.get(), (juce::Component*) noticeLabel.get(),
                                    (juce::Component*) homeLink.get(), (juce::Component*) imageButton.get(),
                                    (juce::Component*) ratingText.get(), (juce::Component*) storeLink.get() })
        addAndMakeVisible (child);

    imageButton->setImages (false, false, true, {}, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});

    setSize (width, height);
}

JAboutComponent::~JAboutComponent() = default;

juce::String JAboutComponent::getTypefaceName()
{
    // A face the system lacks is drawn with another face's glyphs but measured as if it had
    // no descent: the descenders would be cut at the bottom of every box.
    static const bool available = juce::Font::findAllTypefaceNames().contains (typefaceName);
    return available ? juce::String (typefaceName) : juce::Font::getDefaultSansSerifFontName();
}

void JAboutComponent::setContents (const juce::Image& image, const juce::String& name, const juce::String& version,
                                   const juce::String& descriptionText, const juce::String& rating,
                                   const juce::String& notice, const juce::String& storeLinkText,
                                   const juce::URL& storeAddress, const juce::String& homeLinkText,
                                   const juce::URL& homeAddress)
{
    imageButton->setImages (false, false, true, image, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});

    titleLabel->setColour (juce::Label::textColourId, juce::Colours::darkslategrey);
    titleLabel->setFont (aboutFont (36.0f, true));
    titleLabel->setText (name, juce::dontSendNotification);

    versionLabel->setColour (juce::Label::textColourId, juce::Colours::darkgrey);
    versionLabel->setFont (aboutFont (16.0f));
    versionLabel->setText (versionPrefix + version, juce::dontSendNotification);

    setReadOnlyText (*description, descriptionText, juce::Colours::darkgrey, 18.0f);
    setReadOnlyText (*ratingText, rating, juce::Colours::grey, 14.0f);

    noticeLabel->setColour (juce::Label::textColourId, juce::Colours::darkgrey);
    noticeLabel->setFont (aboutFont (16.0f, true));
    noticeLabel->setText (notice, juce::dontSendNotification);

    setLink (*this, storeLink, storeLinkText, storeAddress);
    setLink (*this, homeLink, homeLinkText, homeAddress);

    // The texts' heights depend on the texts.
    resized();
}

void JAboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (bandColour));
    g.fillRect (0, bandTop, width, height - bandTop);
}

void JAboutComponent::resized()
{
    // Fixed places: the box always has the same size. A text box grows when the font drawn
    // needs more room than its place gives, and what lies below it moves down as far.
    titleLabel->setBounds (165, 13, 240, 40);
    versionLabel->setBounds (412, 13, 94, 16);
    noticeLabel->setBounds (20, 160, 200, 24);
    imageButton->setBounds (20, 13, 128, 128);

    description->setBounds (166, 57, 340, 44);
    description->setSize (340, juce::jmax (44, heightShowingAllText (*description)));
    ratingText->setBounds (166, juce::jmax (106, description->getBottom() + 1), 340, 38);
    ratingText->setSize (340, juce::jmax (38, heightShowingAllText (*ratingText)));

    const int linkHeight = juce::jmax (15, (int) std::ceil (aboutFont (linkFontHeight).getHeight()));
    storeLink->setBounds (220, 155, 286, linkHeight);
    homeLink->setBounds (220, juce::jmax (173, storeLink->getBottom() + 1), 286, linkHeight);
}
