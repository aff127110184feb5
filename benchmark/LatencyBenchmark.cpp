// Times footswitch 1 of an FCB1010, from the moment its input's thread has the message to the
// moment the last message of the footswitch's actions reaches the target: the hand-over to the
// message thread through the input's queue, the engine's dispatch there, the main window's
// buttons panel and the actions. Two floors are measured in the same run, interleaved event by
// event with the dispatch: the message forwarded straight to the output on the input's thread,
// and the hand-over alone (the same queue, and the message forwarded on the message thread).
// Each case runs without the main window and with it, in alternating blocks so that the
// machine's changing load falls on both alike (the window needs a display and a window
// manager, as under xvfb-run with openbox). Last, a patch change by a go-to in a document of
// 100 patches and in one of 32767.
//
//   solewise_latency_benchmark [events]     100000 events (presses and releases) by default
//   solewise_latency_benchmark forward ...  times a program forwarding MIDI from FIFOs to files
//                                           (see LatencyEndToEnd.h; used by scripts/latency-e2e.sh)

#include "LatencyEndToEnd.h"
#include "LatencyStatistics.h"
#include "support/X11Errors.h"

#include "app/SwApplicationView.h"
#include "app/SwWindow.h"
#include "engine/CMidiInputQueue.h"
#include "engine/CMidiPorts.h"
#include "engine/CVirtualMidiPorts.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "engine/SwaGoTo.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamProgramChange.h"
#include "ui/SwFCBLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using latency::now;

/** What one event did: when its input's thread had it, when the last expected message reached
    an output, and whether the receiving callback has returned. */
class Probe
{
public:
    void arm (int messages)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        expected = messages;
        received = 0;
        delivered = 0;
        last = 0;
        callbackDone = false;
    }

    void noteDelivery() { delivered = now(); }

    void noteSent()
    {
        const auto t = now();
        if (received.fetch_add (1) + 1 == expected.load())
        {
            last = t;
            notify();
        }
    }

    void noteCallbackDone()
    {
        callbackDone = true;
        notify();
    }

    /** The event's latency in nanoseconds, or -1 when it did not complete in time. */
    std::int64_t wait()
    {
        std::unique_lock<std::mutex> lock (mutex);
        if (! done.wait_for (lock, std::chrono::seconds (10), [this] { return callbackDone.load() && last.load() != 0; }))
            return -1;
        return last - delivered;
    }

private:
    void notify()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
        }
        done.notify_all();
    }

    std::mutex mutex;
    std::condition_variable done;
    std::atomic<int> expected { 0 }, received { 0 };
    std::atomic<std::int64_t> delivered { 0 }, last { 0 };
    std::atomic<bool> callbackDone { false };
};

/** An input whose own thread is fed by the benchmark, one message at a time, as a device's
    input thread is fed by the device. It notes when its thread has the message, then hands it
    on as every input does, through its queue to the message thread; or, for the straight
    floor, calls the receiver at once on its own thread. */
class FedInput : public CMidiInputPort
{
public:
    FedInput (const juce::String& inputName, Probe& probeToUse, juce::MidiInputCallback* receiver, bool throughQueue)
        : name (inputName), probe (probeToUse), timed (probeToUse, receiver), queued (throughQueue), queue (&timed)
    {
    }

    ~FedInput() override { stop(); }

    juce::String getName() const override { return name; }
    juce::String getIdentifier() const override { return name; }

    void start() override
    {
        if (thread.joinable())
            return;
        queue.start();
        running = true;
        thread = std::thread ([this] { run(); });
    }

    void stop() override
    {
        queue.stop();
        {
            const std::lock_guard<std::mutex> lock (mutex);
            running = false;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    void feed (const juce::MidiMessage& message)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            pending.push_back (message);
        }
        wake.notify_one();
    }

private:
    /** The receiver, noting when it has returned. */
    struct TimedReceiver : public juce::MidiInputCallback
    {
        TimedReceiver (Probe& p, juce::MidiInputCallback* r) : probe (p), receiver (r) {}

        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
        {
            receiver->handleIncomingMidiMessage (source, message);
            probe.noteCallbackDone();
        }

        Probe& probe;
        juce::MidiInputCallback* const receiver;
    };

    void run()
    {
        for (;;)
        {
            std::vector<juce::MidiMessage> messages;
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [this] { return ! running || ! pending.empty(); });
                if (! running)
                    return;
                messages.swap (pending);
            }

            for (const auto& message : messages)
            {
                probe.noteDelivery();
                if (queued)
                    queue.post (message);
                else
                    timed.handleIncomingMidiMessage (nullptr, message);
            }
        }
    }

    const juce::String name;
    Probe& probe;
    TimedReceiver timed;
    const bool queued;
    CMidiInputQueue queue;

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<juce::MidiMessage> pending;
    bool running = false;
    std::thread thread;
};

/** The in-process back end's outputs with a stopwatch, and inputs fed by the benchmark: the
    engine's "FCB1010" and the floors' inputs. */
class TimedPorts : public CMidiPorts
{
public:
    TimedPorts (std::shared_ptr<CVirtualMidiPorts> portsToTime, Probe& probeToUse)
        : ports (std::move (portsToTime)), probe (probeToUse)
    {
    }

    juce::Array<CMidiPortInfo> getInputDevices() override { return { CMidiPortInfo { engineInput, engineInput } }; }
    juce::Array<CMidiPortInfo> getOutputDevices() override { return ports->getOutputDevices(); }

    std::unique_ptr<CMidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        if (identifier != engineInput)
            return nullptr;
        auto input = std::make_unique<FedInput> (identifier, probe, callback, true);
        engineFeed = input.get();
        return input;
    }

    std::unique_ptr<CMidiOutputPort> openOutput (const juce::String& identifier) override
    {
        auto port = ports->openOutput (identifier);
        return port != nullptr ? std::make_unique<TimedOutput> (probe, std::move (port)) : nullptr;
    }

    static constexpr const char* engineInput = "FCB1010";
    FedInput* engineFeed = nullptr; // the engine's input while open

private:
    struct TimedOutput : public CMidiOutputPort
    {
        TimedOutput (Probe& p, std::unique_ptr<CMidiOutputPort> o) : probe (p), port (std::move (o)) {}

        juce::String getName() const override { return port->getName(); }
        juce::String getIdentifier() const override { return port->getIdentifier(); }
        bool hasFailed() const override { return port->hasFailed(); }

        void sendMessageNow (const juce::MidiMessage& message) override
        {
            port->sendMessageNow (message);
            probe.noteSent();
        }

        Probe& probe;
        std::unique_ptr<CMidiOutputPort> port;
    };

    const std::shared_ptr<CVirtualMidiPorts> ports;
    Probe& probe;
};

/** A floor: the message forwarded to the output as many times as the footswitch sends. */
class Floor : public juce::MidiInputCallback
{
public:
    explicit Floor (int copiesToSend) : copies (copiesToSend) {}

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        for (int i = 0; i < copies; ++i)
            output->sendMessageNow (message);
    }

    std::unique_ptr<CMidiOutputPort> output;

private:
    const int copies;
};

/** Footswitch 1 with one state, in a new patch of the given name. */
SwControlState& addFootswitch1 (SwPatch& patch, const juce::String& label)
{
    auto* control = new SwControlCfg();
    control->label1 = label;
    auto* state = new SwControlState();
    control->addState (state);
    patch.addControl (1, control);
    return *state;
}

void addProgramChange (SwControlState& state, const juce::String& target, int program, int stage)
{
    auto* pc = new SwamProgramChange();
    pc->targetName = target;
    pc->program = (juce::uint8) program;
    pc->stage = (juce::uint8) stage;
    state.actions.push_back (pc);
}

/** A patch whose footswitch 1 sends the given number of MIDI messages at the press and as
    many at the release: program changes, and fixed control changes in between. */
SwPatch* makePatch (const juce::String& name, const juce::String& target, int messagesPerEvent)
{
    auto* patch = new SwPatch();
    patch->name = name;
    auto& state = addFootswitch1 (*patch, name);

    for (int stage : { 1, 0 })
    {
        for (int i = 0; i < messagesPerEvent; ++i)
        {
            if (i % 2 == 0)
            {
                addProgramChange (state, target, i, stage);
            }
            else
            {
                auto* cc = new SwamCCFixed();
                cc->targetName = target;
                cc->controller = 20;
                cc->value = (juce::uint8) i;
                cc->stage = (juce::uint8) stage;
                state.actions.push_back (cc);
            }
        }
    }
    return patch;
}

/** A set list of that many patches: each one's footswitch 1 sends a program change at the
    press, and at the release goes to the next patch (the last to the first) and sends another
    one, which arrives once the patch change is done. */
void makeSetList (SwEngine& engine, const juce::String& target, int count)
{
    for (int p = 0; p < count; ++p)
    {
        auto* patch = new SwPatch();
        patch->name = "Song " + juce::String (p + 1);
        patch->level = (juce::uint8) (p % 4);
        auto& state = addFootswitch1 (*patch, "next");
        addProgramChange (state, target, 1, 1);
        auto* goTo = new SwaGoTo();
        goTo->patchNumber = (juce::uint16) ((p + 1) % count);
        state.actions.push_back (goTo);
        addProgramChange (state, target, 2, 0);
        engine.patches.push_back (patch);
    }
    engine.checkLinks (0);
    engine.invalidateGoUpIndex();
}

enum Stream
{
    dispatch,
    straightFloor,
    handOverFloor,
    numStreams
};

const char* const streamNames[numStreams] = { "footswitch dispatch", "floor: straight to the output",
                                              "floor: the hand-over to the message thread" };

/** Runs the code on the message thread and waits until it has run. */
void onMessageThread (const std::function<void()>& code)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync ([&]
    {
        code();
        done.signal();
    });
    done.wait();
}

class Benchmark
{
public:
    explicit Benchmark (int eventsToTime) : events (eventsToTime) {}

    /** Runs on a thread of its own while the message thread runs the application's loop. */
    int run()
    {
        onMessageThread ([&] { setUp(); });
        int failures = measureDispatch();
        failures += measureGoTos();
        onMessageThread ([&] { tearDown(); });

        if (failures > 0)
            std::printf ("%d events did not complete in time\n", failures);
        return failures > 0 ? 1 : 0;
    }

private:
    void setUp()
    {
        CMidiPorts::setCurrent (timedPorts);
        synth = virtualPorts->plugOutput ("Synth");

        SwEngineView::set (&view);
        auto* engine = SwEngine::getInstance (true);
        engine->setMidiInput (TimedPorts::engineInput, 1);
        canShowWindow = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
        loadDocument (0);
    }

    /** A new document with the dispatch's two patches, and a set list of that many patches
        after them. */
    void loadDocument (int setListPatches)
    {
        auto* engine = SwEngine::getInstance (false);
        engine->reset (true, true, true);
        engine->newDocument();
        const int index = engine->addTarget();
        auto* target = engine->getTarget (index);
        target->output = "Synth";
        target->channel = 1;
        engine->updateWantedOutputs();
        engine->addPatch (makePatch ("One program change", target->name, 1));
        engine->addPatch (makePatch ("Sixteen MIDI actions", target->name, 16));
        if (setListPatches > 0)
        {
            // The set list replaces the document's patches.
            engine->reset (true, true, false);
            makeSetList (*engine, target->name, setListPatches);
            engine->goToPatch (0, true);
        }
        engine->setMidiInput (TimedPorts::engineInput, 1);
    }

    void tearDown()
    {
        delete SwEngine::getInstance (false);
        SwFCBLookAndFeel::deleteInstance();
        SwEngineView::set (nullptr);
        CMidiPorts::setCurrent (nullptr);
    }

    /** Runs the timing in blocks, without and with the main window in turns, so that a change
        of the machine's load over the run falls on both alike. */
    template <typename Measure>
    int inBlocks (const juce::String& windowTitle, int patch, Measure&& measure)
    {
        auto* engine = SwEngine::getInstance (false);
        const int blocks = juce::jlimit (1, numBlocks, events / minEventsPerBlock);
        int failures = 0;

        for (int block = 0; block < blocks; ++block)
        {
            for (int turn = 0; turn < 2; ++turn)
            {
                const bool withWindow = ((block + turn) % 2 == 1);
                if (withWindow && ! canShowWindow)
                    continue;

                std::unique_ptr<SwWindow> window;
                onMessageThread ([&]
                {
                    if (withWindow)
                    {
                        window = std::make_unique<SwWindow>();
                        window->setName (windowTitle);
                        window->setVisible (true);
                    }
                    engine->goToPatch (patch, true); // shows the patch on the window
                });

                // Let the window appear and paint itself whole before the timing starts.
                std::this_thread::sleep_for (std::chrono::milliseconds (withWindow ? 500 : 100));

                const int first = events * block / blocks;
                const int last = events * (block + 1) / blocks;
                failures += measure (withWindow ? 1 : 0, last - first);

                onMessageThread ([&] { window.reset(); });
            }
        }
        return failures;
    }

    int measureDispatch()
    {
        auto* engine = SwEngine::getInstance (false);

        std::printf ("Footswitch 1 of the FCB1010 to the last byte at the target: %d events (presses and releases)\n"
                     "per row. The three rows of a case are interleaved event by event, and the runs without and\n"
                     "with the main window alternate in blocks. Microseconds.\n\n", events);
        latency::printHeader();

        int failures = 0;
        // The new document's own patch comes first.
        for (int patch : { 1, 2 })
        {
            const int messages = patch == 1 ? 1 : 16;
            const auto name = engine->getPatch (patch)->name;

            std::vector<std::int64_t> samples[2][numStreams];
            failures += inBlocks (name, patch, [&] (int withWindow, int count)
                                  { return measureStreams (messages, count, samples[withWindow]); });

            double p99[2][numStreams] = {};
            for (int withWindow : { 0, 1 })
            {
                if (samples[withWindow][dispatch].empty())
                {
                    std::printf ("%s, with the main window: no display, not measured\n", name.toRawUTF8());
                    continue;
                }

                std::printf ("%s, %s\n", name.toRawUTF8(), withWindow ? "with the main window" : "without the main window");
                for (int s = 0; s < numStreams; ++s)
                    p99[withWindow][s] = latency::printRow (streamNames[s], samples[withWindow][s]).p99;
                std::printf ("  p99 of the dispatch / the hand-over's: %.2f\n", p99[withWindow][dispatch] / p99[withWindow][handOverFloor]);
            }

            if (p99[0][dispatch] > 0.0 && p99[1][dispatch] > 0.0)
                std::printf ("  p99 of the dispatch with the window / without it: %.2f\n", p99[1][dispatch] / p99[0][dispatch]);
            std::printf ("\n");
        }
        return failures;
    }

    /** Plays a press and a release in turn, each to every stream in a rotating order, one
        event at a time, and adds the latencies to the samples. */
    int measureStreams (int messages, int count, std::vector<std::int64_t> (&samples)[numStreams])
    {
        Floor straight (messages), handOver (messages);
        std::unique_ptr<FedInput> straightIn, handOverIn;
        onMessageThread ([&]
        {
            straight.output = timedPorts->openOutput (synth);
            handOver.output = timedPorts->openOutput (synth);
            straightIn = std::make_unique<FedInput> ("Floor straight", probe, &straight, false);
            handOverIn = std::make_unique<FedInput> ("Floor hand-over", probe, &handOver, true);
            straightIn->start();
            handOverIn->start();
        });

        FedInput* inputs[numStreams] = { timedPorts->engineFeed, straightIn.get(), handOverIn.get() };
        int failures = 0;

        // A few events first, untimed: the first ones after a change pay for caches.
        for (int i = -warmUpEvents; i < count; ++i)
        {
            const auto& message = (i + warmUpEvents) % 2 == 0 ? press : release;
            for (int k = 0; k < numStreams; ++k)
            {
                const int stream = ((i + warmUpEvents) / 2 + k) % numStreams; // a press and its release go alike
                const auto latency = timeEvent (*inputs[stream], message, messages);
                if (latency < 0)
                    ++failures;
                else if (i >= 0)
                    samples[stream].push_back (latency);
            }

            if (failures > maxFailures)
                break;

            if (i % 1000 == 0)
                virtualPorts->clearSent();
        }

        onMessageThread ([&]
        {
            straightIn.reset();
            handOverIn.reset();
        });
        virtualPorts->clearSent();
        return failures;
    }

    std::int64_t timeEvent (FedInput& input, const juce::MidiMessage& message, int messages)
    {
        probe.arm (messages);
        input.feed (message);
        return probe.wait();
    }

    /** The release of footswitch 1 goes to the next patch: the same go-to, timed in a small
        document and in the largest, whose patch changes must not take longer for its size. */
    int measureGoTos()
    {
        std::printf ("A go-to at the release of footswitch 1 to the next patch of a set list, to the program change\n"
                     "sent after it: %d releases per row, with and without the main window in turns. Microseconds.\n\n",
                     canShowWindow ? events / 2 : events);
        latency::printHeader();

        const int sizes[] = { 100, SwEngine::maxPatches };
        latency::Percentiles result[2][2] = {};
        int failures = 0;

        for (int size = 0; size < 2; ++size)
        {
            onMessageThread ([&] { loadDocument (sizes[size]); });

            std::vector<std::int64_t> samples[2];
            failures += inBlocks ("Set list", 0, [&] (int withWindow, int count)
            {
                int failed = 0;
                for (int i = -warmUpEvents; i < count; ++i)
                {
                    const auto pressed = timeEvent (*timedPorts->engineFeed, press, 1);
                    const auto released = timeEvent (*timedPorts->engineFeed, release, 1);
                    failed += (pressed < 0 ? 1 : 0) + (released < 0 ? 1 : 0);
                    if (failed > maxFailures)
                        break;
                    if (i >= 0 && released >= 0)
                        samples[withWindow].push_back (released);
                    if (i % 1000 == 0)
                        virtualPorts->clearSent();
                }
                return failed;
            });

            for (int withWindow : { 0, 1 })
            {
                if (samples[withWindow].empty())
                    continue;
                const auto title = juce::String (sizes[size]) + " patches, " + (withWindow ? "with the main window" : "without the main window");
                std::printf ("%s\n", title.toRawUTF8());
                result[size][withWindow] = latency::printRow ("go-to", samples[withWindow]);
            }
        }

        for (int withWindow : { 0, 1 })
            if (result[0][withWindow].p50 > 0.0 && result[1][withWindow].p50 > 0.0)
                std::printf ("  %s: %d patches / %d: p50 %.2f, p99 %.2f\n", withWindow ? "with the window" : "without the window",
                             sizes[1], sizes[0], result[1][withWindow].p50 / result[0][withWindow].p50,
                             result[1][withWindow].p99 / result[0][withWindow].p99);
        std::printf ("\n");
        return failures;
    }

    static constexpr int numBlocks = 40;
    static constexpr int minEventsPerBlock = 100;
    static constexpr int warmUpEvents = 20;
    // Each failed event waits 10 s: a broken run ends instead of taking hours.
    static constexpr int maxFailures = 3;

    const int events;
    bool canShowWindow = false;
    const juce::MidiMessage press = juce::MidiMessage::noteOn (1, 1, (juce::uint8) 127);
    const juce::MidiMessage release = juce::MidiMessage::noteOff (1, 1, (juce::uint8) 0);
    Probe probe;
    std::shared_ptr<CVirtualMidiPorts> virtualPorts = std::make_shared<CVirtualMidiPorts>();
    std::shared_ptr<TimedPorts> timedPorts = std::make_shared<TimedPorts> (virtualPorts, probe);
    SwApplicationView view;
    juce::String synth;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && juce::String (argv[1]) == latency::forwardMode)
        return latency::runForwardTiming (argc - 2, argv + 2);

    const int events = argc > 1 ? juce::jmax (2, juce::String (argv[1]).getIntValue()) : 100000;
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    juce::ScopedJuceInitialiser_GUI juce;
    // Outside a JUCE application nothing keeps an X error (a window the window manager has
    // just dropped) from ending the process.
    ignoreX11Errors();
    Benchmark benchmark (events);

    // The message thread runs the application's own loop, which sleeps until a message comes;
    // the benchmark drives the inputs from a thread of its own.
    int result = 0;
    std::thread worker ([&]
    {
        result = benchmark.run();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });
    juce::MessageManager::getInstance()->runDispatchLoop();
    worker.join();
    return result;
}
