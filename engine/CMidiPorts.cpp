/*
 * Keeps one process-wide back end behind a mutex and creates it on the first request. The
 * directory back end is chosen when the environment variable names an existing folder, a relative
 * name being resolved against the working directory; otherwise the JUCE one is used.
 */
#include "engine/CMidiPorts.h"

#include "engine/CDirectoryMidiPorts.h"
#include "engine/CJuceMidiPorts.h"

#include <mutex>

namespace
{
std::mutex currentMutex;
std::shared_ptr<CMidiPorts> currentPorts;

std::shared_ptr<CMidiPorts> createDefaultPorts()
{
    const auto folderName = juce::SystemStats::getEnvironmentVariable (CMidiPorts::directoryVariable, {});
    if (folderName.isNotEmpty())
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (folderName);
        if (folder.isDirectory())
            return std::make_shared<CDirectoryMidiPorts> (folder);
    }
    return std::make_shared<CJuceMidiPorts>();
}
} // namespace

std::shared_ptr<CMidiPorts> CMidiPorts::getCurrentShared()
{
    const std::lock_guard<std::mutex> lock (currentMutex);
    if (currentPorts == nullptr)
        currentPorts = createDefaultPorts();
    return currentPorts;
}

CMidiPorts& CMidiPorts::getCurrent()
{
    // The reference stays valid only while this back end stays installed or someone holds it
    // shared.
    return *getCurrentShared();
}

void CMidiPorts::setCurrent (std::shared_ptr<CMidiPorts> ports)
{
    // Moving the old pointer out lets it be destroyed after the lock is released. Installing null
    // makes the next request create the default back end again.
    std::shared_ptr<CMidiPorts> previous;
    {
        const std::lock_guard<std::mutex> lock (currentMutex);
        previous = std::move (currentPorts);
        currentPorts = std::move (ports);
    }
    // The previous back end is released outside the lock: its ports may still be closing.
}
