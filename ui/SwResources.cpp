/*
 * Hands out the program's built-in files as pointer-and-size pairs from the generated binary data.
 * Loads a single icon by passing the icon archive and an entry path to a look-and-feel's drawable
 * loader.
 */
#include "ui/SwResources.h"

#include "SwBinaryData.h"

SwResources::Data SwResources::getIconArchive()
{
    return { SwBinaryData::iconsZip, SwBinaryData::iconsZipSize };
}

SwResources::Data SwResources::getExamplesArchive()
{
    return { SwBinaryData::examplesZip, SwBinaryData::examplesZipSize };
}

SwResources::Data SwResources::getApplicationImage()
{
    return { SwBinaryData::applicationImage, SwBinaryData::applicationImageSize };
}

juce::Drawable* SwResources::getIcon (CLookAndFeel& lookAndFeel, const juce::String& entryPath)
{
    const auto archive = getIconArchive();
    return lookAndFeel.getDrawable (archive.data, archive.size, entryPath);
}
