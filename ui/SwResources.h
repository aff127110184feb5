#pragma once

#include "framework/CLookAndFeel.h"

/** The files built into the program from the resources folder. */
class SwResources
{
public:
    /** Bytes of one built-in file; they live as long as the program. */
    struct Data
    {
        const void* data;
        size_t size;
    };

    /** The zip archive of the SVG icons; its entry paths are "icons/<name>.svg". */
    static Data getIconArchive();

    /** The zip archive of the example documents, in its folder "Solewise examples/". */
    static Data getExamplesArchive();

    /** The application's image: a 128 x 128 PNG with an alpha channel. */
    static Data getApplicationImage();

    /** An icon of the archive from the drawable cache of a look-and-feel, which keeps
        ownership; null when the archive holds no such entry. */
    static juce::Drawable* getIcon (CLookAndFeel& lookAndFeel, const juce::String& entryPath);
};
