#pragma once

#include "engine/SwActionDependency.h"
#include "engine/SwFcb1010.h"
#include "engine/SwLinkDependency.h"
#include "engine/SwPatch.h"
#include "framework/CAsyncUpdater.h"
#include "framework/CColorsSetOwner.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <list>
#include <map>
#include <unordered_map>
#include <vector>

class CMidiDevices;
class SwAction;
class SwControlCfg;
class SwControlState;
class SwTarget;

/** The one object that owns the document's model (patches, targets, navigation set-up,
    colour sets) and performs it: the FCB1010's input is mapped through the learnt codes to
    the current patch's controls, whose actions send MIDI to the targets. */
class SwEngine : public juce::MidiInputCallback,
                 public CColorsSetOwner,
                 public juce::Timer,
                 public CAsyncUpdater
{
public:
    enum Mode
    {
        normalMode = 1,
        navigationMode = 2,
        midiSetupMode = 3,
        manualLearnMode = 4,
        autoLearnMode = 5,
        fcbProgrammingMode = 6,
        initialisingMode = 7,
        editingMode = 8
    };

    /** Navigation functions. */
    enum NavigationFunction
    {
        activationFunction = 1,
        goUpFunction = 2,
        backFunction = 3,
        forwardFunction = 4,
        previousFunction = 5,
        nextFunction = 6
    };

    static constexpr juce::uint16 noPatch = 0xFFFF;
    static constexpr int noMidiCode = -1000;
    static constexpr int allBanks = 10;
    /** A navigation function without a footswitch. */
    static constexpr int noFootswitch = -1;
    /** A pedal's learnt code is this plus its controller number. */
    static constexpr int pedalCodeOffset = 128;
    /** A learnt note or controller number is a MIDI data byte: at most this. */
    static constexpr int maxCodeNumber = 127;
    static constexpr int bankPollPeriodMs = 400;
    static constexpr int bankReplyBit = 0;

    ~SwEngine() override;

    /** The engine; created first when none exists and create is true. */
    static SwEngine* getInstance (bool create);

    // ---- input dispatch, footswitches, pedals, sending --------------------------------
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytesSoFar, double timestamp) override;
    void handleFcbSysEx (const juce::uint8* data, int size);
    void handleFootswitch (int id, juce::uint8 value);
    void handlePedal (int id, juce::uint8 value);
    void sendMidiMessage (const juce::String& outputDevice, const juce::MidiMessage& message);

    SwPatch* getCurrentPatch();
    SwPatch* getPatch (int index) const;
    SwPatch* getPatchForMode (int forMode);
    SwControlCfg* getDisplayedControl (int id);
    juce::uint16 addPatch (SwPatch* patch);

    /** The most patches a document holds: a patch's number is a 16-bit signed index in the
        engine's searches (indexOfPatch), and the editor's "new" stops there too. */
    static constexpr int maxPatches = 32767;
    void swapPatches (int a, int b);
    int getNumPatches() const { return (int) patches.size(); }

    void updateWantedOutputs();
    bool isMidiInputOpen() const;
    bool isFcbOutputOpen() const;
    void setMidiInput (const juce::String& deviceName, int channel);
    bool setMidiCode (int id, int value);
    int getMidiCode (int id) const;
    void writePreferences (juce::XmlElement& midiIn) const;
    CMidiDevices& getMidiDevices() { return *midiDevices; }

    // ---- patch selection, history, navigation ------------------------------------------
    void goToPatch (int index, bool addToHistoryFlag);
    void selectPatch (int index);
    void updateNavigationTargets();
    void browsePatch (int index);
    int getNavigationTarget (int function) const;
    void setNavigationFunction (int function, int footswitch, bool rearrange);
    void clearNavigationFunctions();
    int getNavigationControl (int function) const;
    int getNavigationFunction (int footswitch) const;
    /** The label a navigation function's footswitch shows ("*" for activation ... "+" for
        next); empty for a number that names no function. */
    static juce::String getNavigationLabel (int function);
    bool hasActivationFootswitch() const;
    void setNavigationColour (juce::uint32 colour);
    bool collectLinkCandidates (int id, std::map<juce::uint16, std::vector<int>>& candidates, const SwPatch* excluded);
    bool collectPedalControls (std::map<juce::uint16, std::vector<int>>& pedals);
    bool findGoUpCandidates (int patchIndex, int patchLevel, std::vector<juce::uint16>& candidates);

    /** The go-up search reads an index of the document's go-tos, made at its first search
        after a change rather than at every patch change. Whatever changes the patch list, a
        patch's level, which controls are linked, their states or their go-to actions calls
        this: the engine's own loads, merges, moves and deletions do, and so does every edit,
        through SwEngineView::documentChanged. */
    void invalidateGoUpIndex();

    /** At most this many visits are kept; older ones are dropped first. */
    static constexpr int maxHistory = 1000;

    // ---- bank polling ------------------------------------------------------------------
    void setReferenceBank (int bank);
    void timerCallback() override;
    void handleAsyncUpdate() override;

    // ---- document content --------------------------------------------------------------
    void reset (bool clearHistory, bool clearPatches, bool clearTargets);
    void newDocument();
    juce::XmlElement* createNavigationXml() const;
    bool readNavigationXml (bool append, const juce::XmlElement& element);
    juce::XmlElement* createTargetsXml() const;
    bool readTargetsXml (bool append, const juce::XmlElement& element);
    juce::XmlElement* createPatchesXml() const;
    /** The "patches" element with its attributes and no patch yet: createPatchesXml adds
        each patch's element; a writer may lay the patches out one at a time instead. */
    juce::XmlElement* createPatchesFrameXml() const;
    bool readPatchesXml (bool append, const juce::XmlElement& element);
    void checkLinks (juce::uint16 firstPatch);
    void applyInitialStates (juce::uint16 firstPatch);

    /** A load performs the initial states to set the devices, not to hold up the program: the
        waits of one load's initial states pass this long in all, and its later waits are skipped. */
    static constexpr int maxLoadWaitMs = 2000;

    /** How much of a wait of this length may pass: all of it when played, what is left of the
        load's allowance while a load performs its initial states. */
    int allowWait (int milliseconds);

    /** Texts of the lists and reports: "footswitch 3", "expression pedal 1", "#2", "4. Name". */
    static juce::String getControlText (int id);
    static juce::String getStateText (int stateIndex);
    juce::String getPatchText (int patchIndex) const;

    // ---- deletions and searches --------------------------------------------------------
    bool deletePatch (SwPatch* patch);
    bool deleteControls (SwControlCfg* control);
    bool deleteTarget (juce::uint16 index);
    juce::int16 indexOfPatch (const SwPatch* patch) const;

    /** While one lives, indexOfPatch finds patches in a table made once from the patch list
        instead of searching the list: a save asks for the number of every patch that a go-to,
        a mute or a link refers to, and in a large document those lie anywhere. The patch list
        must not change meanwhile. */
    class PatchNumbering
    {
    public:
        explicit PatchNumbering (const SwEngine& engine);
        ~PatchNumbering();

    private:
        const SwEngine& engine;
        std::unordered_map<const SwPatch*, juce::int16> numbers;
        const std::unordered_map<const SwPatch*, juce::int16>* previous;

        JUCE_DECLARE_NON_COPYABLE (PatchNumbering)
    };
    SwPatch* findPatchOfControl (const SwControlCfg* control) const;
    SwControlCfg* findControlOfState (const SwControlState* state) const;
    SwControlState* findStateOfAction (const SwAction* action) const;

    using LinkReport = std::list<SwLinkDependency>;
    using ActionReport = std::list<SwActionDependency>;

    void collectDocumentLinksToPatch (int patchNumber, LinkReport& report);
    void collectDocumentActionsOnPatch (SwPatch* patch, ActionReport& report);
    void collectDocumentLinksToControl (int patchNumber, int controlId, LinkReport& report);
    void collectDocumentActionsOnControl (SwPatch* owner, SwControlCfg* control, ActionReport& report);

    void collectPatchLinksToPatch (int where, SwPatch* patch, int patchNumber, LinkReport& report);
    void collectControlLinkToPatch (int where, SwPatch* patch, int id, SwControlCfg* control, int patchNumber, LinkReport& report);
    void collectPatchLinksToControl (int where, SwPatch* patch, int patchNumber, int controlId, LinkReport& report);
    void collectControlLinkToControl (int where, SwPatch* patch, int id, SwControlCfg* control, int patchNumber, int controlId, LinkReport& report);
    void collectPatchActionsOnPatch (int where, SwPatch* holder, SwPatch* target, ActionReport& report);
    void collectControlActionsOnPatch (int where, SwPatch* holder, int id, SwControlCfg* control, SwPatch* target, ActionReport& report);
    void collectStateActionsOnPatch (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwPatch* target, ActionReport& report);
    void collectActionOnPatch (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwAction* action, SwPatch* target, ActionReport& report);
    void collectPatchActionsOnControl (int where, SwPatch* holder, SwControlCfg* target, ActionReport& report);
    void collectControlActionsOnControl (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlCfg* target, ActionReport& report);
    void collectStateActionsOnControl (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwControlCfg* target, ActionReport& report);
    void collectActionOnControl (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwAction* action, SwControlCfg* target, ActionReport& report);
    void addLinkDependency (int where, SwPatch* patch, int id, SwControlCfg* control, LinkReport& report);
    void addActionDependency (int where, SwPatch* patch, int id, SwControlCfg* control, SwControlState* state, SwAction* action, ActionReport& report);
    void applyLinkDependencies (LinkReport& report);
    void applyActionDependencies (ActionReport& report);

    // ---- moves that keep every reference on its object ---------------------------------
    /** swapPatches; the visits of the history and the patch that navigation mode returns to
        follow the two patches. Go-to and mute actions and links hold the patches themselves
        and follow them anyway. */
    void exchangePatches (int a, int b);

    /** SwPatch::moveControl in the patch. The conditions of the patch's actions on the two
        footswitches, and the mute actions of the document on the two pedals, follow the
        controls; links hold the controls themselves. */
    void exchangeControls (SwPatch* patch, int from, int to);

    /** SwControlCfg::swapStates. The control's initial and current state and every
        condition on a footswitch that stands for the control (the control itself, or a link
        to it) follow the two states. */
    void exchangeStates (SwControlCfg* control, int a, int b);

    /** A mute action on the patch that names one of the two pedals names the other one. */
    static void followPedalExchange (SwAction& action, const SwPatch* patch, int a, int b);

    // ---- colour sets -------------------------------------------------------------------
    void resetColourSet (CColourSet* set) override;
    juce::uint32 getDefaultColour (CColourSet* set) override;
    void addColour (CColourSet* set, juce::uint32 colour) override;
    void replaceColour (CColourSet* set, juce::uint32 oldColour, juce::uint32 newColour) override;
    void removeColour (CColourSet* set, juce::uint32 colour) override;
    void removeAllColours (CColourSet* set) override;

    // ---- targets -----------------------------------------------------------------------
    juce::String makeUniqueTargetName() const;
    juce::StringArray getOutputDeviceNames() const;
    SwTarget* getTarget (int index) const;
    SwTarget* findTarget (const juce::String& name) const;
    bool isTargetNameFree (const juce::String& name) const;
    int addTarget();
    juce::StringArray getTargetNames() const;
    void updateTargetUsage();
    /** channel 255 asks for any channel. */
    juce::String findOrCreateTarget (const juce::String& deviceName, juce::uint8 channel);
    static constexpr juce::uint8 anyChannel = 255;

    // ---- fields (read and written directly by the other parts of the program) ---------
    juce::uint8 referenceBank = 0;
    int mode = normalMode;
    std::vector<SwPatch*> patches; // owned
    juce::uint16 currentPatch = noPatch;
    CColourSet patchColours;
    CColourSet controlColours;
    CColourSet stateColours;
    bool addToHistory = true;
    std::map<int, int> navigationFunctions; // function -> footswitch id (-1 none)
    SwPatch navigationPatch;
    juce::uint32 navigationColour = 0xFF00FF00;
    std::vector<juce::uint16> history;
    juce::int16 historyPosition = -1;
    juce::uint16 goUpTarget = noPatch;
    juce::int16 backTarget = -1;
    juce::int16 forwardTarget = -1;
    juce::uint16 previousTarget = noPatch;
    juce::uint16 nextTarget = noPatch;
    juce::uint16 savedPatch = noPatch;
    std::unique_ptr<CMidiDevices> midiDevices;
    juce::String midiInputDevice;
    juce::uint8 midiChannel = 1;
    juce::String fcbOutputDevice;
    SwPatch learnPatch;
    std::map<juce::int16, int> learnedCodes; // code -> control id
    juce::uint16 reportedBank = noPatch;
    std::vector<SwTarget*> targets; // owned
    /** What is left of a load's time for waits; -1 outside a load's initial states. */
    int loadWaitLeftMs = -1;

    static const char* const navigationTag;      // "navigation"
    static const char* const functionTag;        // "function"
    static const char* const targetsTag;         // "targets"
    static const char* const patchesTag;         // "patches"
    static const char* const currentAttribute;   // "current"
    static const char* const colourAttribute;    // "color"
    static const char* const typeAttribute;      // "type"
    static const char* const controlAttribute;   // "control"
    /** A navigation function's number (0, none, by default) and its footswitch (-1 none). */
    static constexpr SwXml::Field functionField { activationFunction, nextFunction, 0 };
    static constexpr SwXml::Field functionControlField { noFootswitch, SwPatch::lastFootswitchId, noFootswitch };

    // The MIDI settings in the preferences file's "midi_in" element.
    static const char* const deviceAttribute;       // "device"
    static const char* const fcbOutDeviceAttribute; // "fcb_out_device"
    static const char* const channelAttribute;      // "channel"
    static const char* const refBankAttribute;      // "refbank"
    /** The attribute that holds a control's learnt code: "fs1".."fs10", "ep1", "ep2". */
    static juce::String getMidiCodeAttribute (int id);

    static const char* const rearrangementTitle;   // "Rearrangement of the foot switches"
    static const char* const rearrangementMessage; // "When possible, conflicting foot switches ..."

private:
    SwEngine();

    /** Hands a dispatched event to the window's panels when a window takes it, else straight on. */
    void deliverFootswitch (int id, bool pressed);
    void deliverPedal (int id, int value);
    /** A bank reply or set-up dump, already classified, goes where the mode sends it. */
    void applyFcbSysEx (const SwFcb1010::Event& event, const juce::uint8* data, int size);
    void enterNavigationMode();
    void handleNavigationFootswitch (int id, juce::uint8 value);
    void refreshAfterSelection (bool updatePedals);

    static SwEngine* instance;

    /** Per patch number, the go-tos aimed at it: their patches' numbers (in ascending order,
        one entry per action) and levels. Valid while goUpIndexBuilt. */
    struct GoUpSource
    {
        juce::uint16 patch;
        juce::uint8 level;
    };
    std::unordered_map<juce::uint16, std::vector<GoUpSource>> goUpIndex;
    bool goUpIndexBuilt = false;
    void buildGoUpIndex();

    /** The patch where the last search of indexOfPatch and the find* functions succeeded. */
    mutable size_t searchHint = 0;

    /** The table of the PatchNumbering alive, if any. */
    mutable const std::unordered_map<const SwPatch*, juce::int16>* patchNumbers = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SwEngine)
};

/** The "version" of the document being read, consulted by the readers for the rules of
    older documents; set before the readers run and kept after. */
extern int documentVersion;
