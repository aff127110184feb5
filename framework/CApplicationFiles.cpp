#include "framework/CApplication.h"

#include "framework/CSafeFileWriter.h"
#include "framework/CStMenuLock.h"
#include "framework/CUserQuestions.h"
#include "framework/CUtf8Text.h"
#include "framework/CXmlReader.h"

// The preferences file, the default document and the unpacking of built-in archives.

const char* const CApplication::preferencesTag = "preferences";
const char* const CApplication::versionAttribute = "version";
const char* const CApplication::recentFilesTag = "recent_files";
const char* const CApplication::tooltipsTag = "tooltips";
const char* const CApplication::visibleAttribute = "visible";
const char* const CApplication::preferencesFileName = "preferences";
const char* const CApplication::preferencesSuffix = ".xml";
const char* const CApplication::damagedSuffix = ".bad";
const char* const CApplication::defaultDocumentName = "default";

const char* const CApplication::chooseExamplesFolderTitle = "Choose a folder for the examples";
const char* const CApplication::extractFailedTitle = "Extract Examples";
const char* const CApplication::extractFailedMessage = "Unable to write the examples to ";
const char* const CApplication::archiveLinkMessage = "The archive holds a link, which is not extracted: ";
const char* const CApplication::archiveOutsideMessage = "The archive holds an entry outside its folder, which is not extracted: ";
const char* const CApplication::replaceExamplesQuestion = "These examples are in the chosen folder already:\n";
const char* const CApplication::replaceExamplesQuestionEnd = "\n\nReplace them? Cancel keeps them as they are.";
const char* const CApplication::examplesLinkedMessage = "These examples were not written, since a symbolic link stands in their place:\n";
const char* const CApplication::preferencesTitle = "Preferences";
const char* const CApplication::damagedPreferencesMessage = "The preferences file cannot be read: ";
const char* const CApplication::damagedKeptMessage = "\nIt is kept as ";
const char* const CApplication::damagedNotKeptMessage = "\nIt could not be kept as ";
const char* const CApplication::damagedNotKeptEnd = ", so it is left as it is, and the settings of this run will not be saved.";
const char* const CApplication::notRegularPreferencesMessage =
    "\nIt is not a regular file, so it is left in its place, and the settings of this run will not be saved.";
const char* const CApplication::unreadableReason = "it cannot be read";
const char* const CApplication::preferencesNotSavedMessage = "Unable to save the preferences to ";
const char* const CApplication::noSettingsFolderReason = "the folder cannot be made";
const char* const CApplication::defaultDocumentFailedMessage = "Unable to make the folder of the default document: ";

juce::File CApplication::getSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (getApplicationName());
}

juce::File CApplication::getPreferencesFile()
{
    const auto folder = getSettingsFolder();

    if (! folder.createDirectory())
        return {};

    return folder.getChildFile (juce::String (preferencesFileName) + preferencesSuffix);
}

juce::String CApplication::getDefaultDocumentFile()
{
    const auto folder = getSettingsFolder();

    if (! folder.createDirectory())
        return {};

    return folder.getChildFile (defaultDocumentName + documentExtension).getFullPathName();
}

//==============================================================================
juce::File CApplication::getDamagedPreferencesFile()
{
    const auto file = getPreferencesFile();
    return file == juce::File() ? juce::File() : file.getSiblingFile (file.getFileName() + damagedSuffix);
}

juce::Result CApplication::loadPreferencesFile (CPrefsSnapshot& snapshot)
{
    keepPreferencesFile = false;
    const auto file = getPreferencesFile();

    if (file == juce::File())
        return juce::Result::ok();

    // The file is ours, but it may have been edited by hand, cut short or replaced by
    // something else entirely: it is read as any outside text and XML are, and only when it
    // is a regular file of a sensible size.
    juce::MemoryBlock bytes;
    struct stat measured {};
    const auto status = CSafeFileReader::read (file, maxPreferencesSize, bytes, &measured);

    if (status == CSafeFileReader::Status::missing)
        return juce::Result::ok();

    const auto root = status == CSafeFileReader::Status::ok ? parsePreferences (bytes) : nullptr;

    if (root == nullptr)
        return keepDamagedPreferences (file, status, bytes, measured);

    snapshot.loaded = true;

    if (const auto* recent = CXmlReader::findChild (*root, recentFilesTag))
        snapshot.setElementText (*recent, recent->getAllSubText());

    if (const auto* tooltips = CXmlReader::findChild (*root, tooltipsTag))
        snapshot.loadAttribute (*tooltips, visibleAttribute);

    const auto* version = CXmlReader::findAttribute (*root, versionAttribute);
    loadPreferences (*root, version != nullptr ? *version : juce::String(), snapshot);
    return juce::Result::ok();
}

std::unique_ptr<juce::XmlElement> CApplication::parsePreferences (const juce::MemoryBlock& bytes)
{
    auto root = CXmlReader::parse (CUtf8Text::decode (bytes.getData(), bytes.getSize()));

    // XML of another kind (notes, a page) is no preferences file either, and is not
    // overwritten unseen.
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (preferencesTag))
        return nullptr;

    return root;
}

juce::Result CApplication::keepDamagedPreferences (const juce::File& file, CSafeFileReader::Status status,
                                                   const juce::MemoryBlock& bytes, const struct stat& measured)
{
    const auto problem = damagedPreferencesMessage + file.getFullPathName().quoted() + ".";

    // A FIFO or a device is nothing to keep a copy of: it stays as it is, where it is.
    if (status == CSafeFileReader::Status::notRegular)
    {
        keepPreferencesFile = true;
        return juce::Result::fail (problem + notRegularPreferencesMessage);
    }

    auto damaged = getDamagedPreferencesFile();
    auto kept = juce::Result::fail (unreadableReason);

    if (status == CSafeFileReader::Status::ok)
    {
        // The bytes read are copied, so that a preferences file that is a link stays one.
        kept = CSafeFileWriter::write (damaged, bytes.getData(), bytes.getSize());
    }
    else if (status == CSafeFileReader::Status::tooLarge)
    {
        // No preferences file is that large, and a copy could take as long and as much disk
        // as the file: it is moved aside whole instead, at once and with nothing lost. A link
        // stays, and the file it leads to is moved within its own folder. Only the file
        // measured is moved: one that has taken its place since is no part of this.
        auto real = file;

        if (file.isSymbolicLink())
        {
            real = CSafeFileWriter::getFileWritten (file);
            damaged = real.getSiblingFile (real.getFileName() + damagedSuffix);
        }

        kept = CSafeFileWriter::renameMeasured (real, measured, damaged);
    }

    if (kept.wasOk())
        return juce::Result::fail (problem + damagedKeptMessage + damaged.getFullPathName().quoted() + ".");

    keepPreferencesFile = true;
    return juce::Result::fail (problem + damagedNotKeptMessage + damaged.getFullPathName().quoted() + " ("
                               + kept.getErrorMessage() + ")" + damagedNotKeptEnd);
}

bool CApplication::isStorableRecentFile (const juce::String& path)
{
    // A path that holds a line break would come back as two, and one with a character that
    // XML cannot carry (a control character) would come back without it, as another path.
    for (auto p = path.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = (juce::uint32) p.getAndAdvance();

        if ((c < 0x20 && c != '\t') || c == 0xfffe || c == 0xffff || (c >= 0xd800 && c <= 0xdfff))
            return false;
    }

    return true;
}

juce::String CApplication::getStoredRecentFiles (const juce::RecentlyOpenedFilesList& list)
{
    // One path per line, as the file has always held them.
    juce::StringArray paths;

    for (const auto& path : list.getAllFilenames())
        if (isStorableRecentFile (path))
            paths.add (path);

    return paths.joinIntoString ("\n");
}

juce::Result CApplication::savePreferencesFile()
{
    const auto file = getPreferencesFile();

    if (file == juce::File())
        return juce::Result::fail (preferencesNotSavedMessage + getSettingsFolder().getFullPathName().quoted() + ": "
                                   + noSettingsFolderReason + ".");

    // A damaged file that could not be kept stays as it is, as start-up said.
    if (keepPreferencesFile)
        return juce::Result::ok();

    juce::XmlElement root (preferencesTag);
    root.setAttribute (versionAttribute, getApplicationVersion());

    auto* recent = root.createNewChildElement (recentFilesTag);
    recent->addTextElement (recentFiles != nullptr ? getStoredRecentFiles (*recentFiles) : juce::String());

    auto* tooltips = root.createNewChildElement (tooltipsTag);
    tooltips->setAttribute (visibleAttribute, tooltipWindow != nullptr ? 1 : 0);

    savePreferences (root);

    juce::XmlElement::TextFormat format;
    format.lineWrapLength = preferencesLineWrap;

    // Written as laid out (the element's own line ends).
    const auto text = root.toString (format);
    const auto written = CSafeFileWriter::write (file, text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (written.failed())
        return juce::Result::fail (preferencesNotSavedMessage + file.getFullPathName().quoted() + ": "
                                   + written.getErrorMessage() + ".");

    return juce::Result::ok();
}

//==============================================================================
void CApplication::saveAsDefault()
{
    CStMenuLock lock;
    const auto path = getDefaultDocumentFile();

    // Without its folder the default document cannot be written; the user hears of it rather
    // than believing it saved.
    if (path.isEmpty())
    {
        CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, saveAsDefaultName,
                                           defaultDocumentFailedMessage + getSettingsFolder().getFullPathName());
        return;
    }

    saveDocumentAs (juce::File (path));
}

namespace
{
/** True when a symbolic link stands at the path or at a folder on the way to it, below the
    folder (which the user chose, link or not). */
bool passesThroughLink (const juce::File& folder, const juce::File& file)
{
    for (auto f = file; f != folder && f.isAChildOf (folder); f = f.getParentDirectory())
        if (f.isSymbolicLink())
            return true;

    return false;
}
} // namespace

void CApplication::extractArchive (const void* data, size_t size)
{
    const auto folder = CUserQuestions::get().chooseFolder (
        chooseExamplesFolderTitle, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));

    if (folder == juce::File())
        return;

    juce::MemoryInputStream stream (data, size, false);
    juce::ZipFile archive (stream);

    struct Example
    {
        int index;
        juce::File file;
        bool exists;
    };

    std::vector<Example> examples;
    juce::StringArray existing, linked;
    auto result = juce::Result::ok();

    for (int i = 0; i < archive.getNumEntries() && result.wasOk(); ++i)
    {
        const auto* entry = archive.getEntry (i);

        if (entry == nullptr || entry->filename.endsWithChar ('/'))
            continue;

        const auto file = folder.getChildFile (entry->filename);

        // Only files below the chosen folder are written: no entry may lead out of it, neither
        // by its path nor through a link, of the archive's or of the folder's.
        if (entry->isSymbolicLink)
            result = juce::Result::fail (archiveLinkMessage + entry->filename);
        else if (! file.isAChildOf (folder))
            result = juce::Result::fail (archiveOutsideMessage + entry->filename);
        else if (passesThroughLink (folder, file))
            linked.add (entry->filename);
        else
        {
            examples.push_back ({ i, file, file.existsAsFile() });

            if (examples.back().exists)
                existing.add (entry->filename);
        }
    }

    // Examples the user may have edited are replaced only when the user agrees.
    const bool replace = result.wasOk() && ! existing.isEmpty()
                         && CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, extractFailedTitle,
                                                               replaceExamplesQuestion + existing.joinIntoString ("\n")
                                                                   + replaceExamplesQuestionEnd);

    for (size_t e = 0; e < examples.size() && result.wasOk(); ++e)
    {
        const auto& example = examples[e];

        if (example.exists && ! replace)
            continue;

        // Written as a new file, so it is dated now, and never through a link.
        const auto* entry = archive.getEntry (example.index);
        example.file.getParentDirectory().createDirectory();
        const auto written = CSafeFileWriter::write (
            example.file,
            [&archive, &example, entry] (juce::OutputStream& out) {
                std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (example.index));
                return in != nullptr && out.writeFromInputStream (*in, -1) == entry->uncompressedSize;
            },
            CSafeFileWriter::Links::refuse);

        if (written.failed())
            result = juce::Result::fail (entry->filename + ": " + written.getErrorMessage());
    }

    if (result.failed())
        CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, extractFailedTitle,
                                           extractFailedMessage + folder.getFullPathName().quoted() + ".\n"
                                               + result.getErrorMessage());
    else if (! linked.isEmpty())
        CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, extractFailedTitle,
                                           examplesLinkedMessage + linked.joinIntoString ("\n"));
}
