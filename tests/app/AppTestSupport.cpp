#include "app/AppTestSupport.h"

namespace apptest
{
juce::File AppTest::writeDocument (const juce::String& name, const juce::StringArray& names)
{
    juce::String patches;
    for (auto& patchName : names)
        patches << "<patch name=\"" << patchName << "\" level=\"0\" color=\"ffe3e3e3\" comment=\"\"/>";

    const auto text = "<solewise version=\"2\"><navigation color=\"ff00ff00\"/><targets/><patches current=\"0\">"
                      + patches + "</patches></solewise>";

    auto result = file (name);
    result.getParentDirectory().createDirectory();
    EXPECT_TRUE (result.replaceWithText (text));
    return result;
}
} // namespace apptest
