// Times footswitch 1 of an FCB1010 on the in-process MIDI back end, from the moment its input
// delivers the note to the moment the last message of the footswitch's actions reaches the
// target: the engine's dispatch under the message-manager lock, the main window's buttons
// panel and the actions. Two floors are measured in the same run, interleaved event by event
// with the dispatch: the same delivery into a callback that forwards the message straight to
// the output, and the same with the message-manager lock taken first, as the dispatch takes
// it. Each case runs without the main window and with it, in alternating blocks so that the
// machine's changing load falls on both alike (the window needs a display and a window
// manager, as under xvfb-run with openbox).
//
//   solewise_latency_benchmark [events]     100000 events (presses and releases) by default

#include "app/SwApplicationView.h"
#include "app/SwWindow.h"
#include "engine/CMidiPorts.h"
#include "engine/CVirtualMidiPorts.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamProgramChange.h"
#include "ui/SwFCBLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now().time_since_epoch()).count();
}

/** What one event did: when its input delivered it, when the last expected message reached
    an output, and whether the input's callback has returned. */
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

/** The in-process back end with a stopwatch at both ends: every input notes when it delivers
    and when its callback returns, every output when a message has reached it. */
class TimedPorts : public CMidiPorts
{
public:
    TimedPorts (std::shared_ptr<CVirtualMidiPorts> portsToTime, Probe& probeToUse)
        : ports (std::move (portsToTime)), probe (probeToUse)
    {
    }

    juce::Array<CMidiPortInfo> getInputDevices() override { return ports->getInputDevices(); }
    juce::Array<CMidiPortInfo> getOutputDevices() override { return ports->getOutputDevices(); }

    std::unique_ptr<CMidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        auto input = std::make_unique<TimedInput> (probe, callback);
        input->port = ports->openInput (identifier, &input->stopwatch);
        return input->port != nullptr ? std::move (input) : nullptr;
    }

    std::unique_ptr<CMidiOutputPort> openOutput (const juce::String& identifier) override
    {
        auto port = ports->openOutput (identifier);
        return port != nullptr ? std::make_unique<TimedOutput> (probe, std::move (port)) : nullptr;
    }

private:
    struct Stopwatch : public juce::MidiInputCallback
    {
        Stopwatch (Probe& p, juce::MidiInputCallback* c) : probe (p), callback (c) {}

        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
        {
            probe.noteDelivery();
            if (callback != nullptr)
                callback->handleIncomingMidiMessage (source, message);
            probe.noteCallbackDone();
        }

        Probe& probe;
        juce::MidiInputCallback* const callback;
    };

    struct TimedInput : public CMidiInputPort
    {
        TimedInput (Probe& probe, juce::MidiInputCallback* callback) : stopwatch (probe, callback) {}
        ~TimedInput() override { port.reset(); }

        juce::String getName() const override { return port->getName(); }
        juce::String getIdentifier() const override { return port->getIdentifier(); }
        void start() override { port->start(); }
        void stop() override { port->stop(); }

        Stopwatch stopwatch;
        std::unique_ptr<CMidiInputPort> port;
    };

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

/** A floor: the message forwarded to the output as many times as the footswitch sends, with
    or without the message-manager lock the dispatch takes. */
class Floor : public juce::MidiInputCallback
{
public:
    Floor (bool withLock, int copiesToSend) : takesLock (withLock), copies (copiesToSend) {}

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        if (! takesLock)
        {
            forward (message);
            return;
        }

        const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
        if (lock.lockWasGained())
            forward (message);
    }

    std::unique_ptr<CMidiOutputPort> output;

private:
    void forward (const juce::MidiMessage& message)
    {
        for (int i = 0; i < copies; ++i)
            output->sendMessageNow (message);
    }

    const bool takesLock;
    const int copies;
};

/** A patch whose footswitch 1 sends the given number of MIDI messages at the press and as
    many at the release: program changes, and fixed control changes in between. */
SwPatch* makePatch (const juce::String& name, const juce::String& target, int messagesPerEvent)
{
    auto* patch = new SwPatch();
    patch->name = name;
    auto* control = new SwControlCfg();
    control->label1 = name;
    auto* state = new SwControlState();
    control->addState (state);
    patch->addControl (1, control);

    for (int stage : { 1, 0 })
    {
        for (int i = 0; i < messagesPerEvent; ++i)
        {
            if (i % 2 == 0)
            {
                auto* pc = new SwamProgramChange();
                pc->targetName = target;
                pc->program = (juce::uint8) i;
                pc->stage = (juce::uint8) stage;
                state->actions.push_back (pc);
            }
            else
            {
                auto* cc = new SwamCCFixed();
                cc->targetName = target;
                cc->controller = 20;
                cc->value = (juce::uint8) i;
                cc->stage = (juce::uint8) stage;
                state->actions.push_back (cc);
            }
        }
    }
    return patch;
}

struct Percentiles
{
    double p50, p99, p999, max;
};

Percentiles percentiles (std::vector<std::int64_t> samples)
{
    std::sort (samples.begin(), samples.end());
    const auto at = [&] (double q)
    {
        const auto index = (size_t) std::min ((double) samples.size() - 1, std::ceil (q * (double) samples.size()) - 1);
        return (double) samples[index] / 1000.0;
    };
    return { at (0.5), at (0.99), at (0.999), (double) samples.back() / 1000.0 };
}

enum Stream
{
    dispatch,
    straightFloor,
    lockedFloor,
    numStreams
};

const char* const streamNames[numStreams] = { "footswitch dispatch", "floor: straight to the output",
                                              "floor: with the message-manager lock" };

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
        int result = 0;
        onMessageThread ([&] { setUp(); });
        result = measureAll();
        onMessageThread ([&] { tearDown(); });
        return result;
    }

private:
    void setUp()
    {
        CMidiPorts::setCurrent (timedPorts);
        fcb = virtualPorts->plugInput ("FCB1010");
        straightIn = virtualPorts->plugInput ("Floor straight");
        lockedIn = virtualPorts->plugInput ("Floor locked");
        synth = virtualPorts->plugOutput ("Synth");

        SwEngineView::set (&view);
        auto* engine = SwEngine::getInstance (true);
        engine->reset (true, true, true);
        engine->newDocument();
        const int index = engine->addTarget();
        auto* target = engine->getTarget (index);
        target->output = "Synth";
        target->channel = 1;
        engine->updateWantedOutputs();
        engine->addPatch (makePatch ("One program change", target->name, 1));
        engine->addPatch (makePatch ("Sixteen MIDI actions", target->name, 16));
        engine->setMidiInput ("FCB1010", 1);

        canShowWindow = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    void tearDown()
    {
        delete SwEngine::getInstance (false);
        SwFCBLookAndFeel::deleteInstance();
        SwEngineView::set (nullptr);
        CMidiPorts::setCurrent (nullptr);
    }

    int measureAll()
    {
        auto* engine = SwEngine::getInstance (false);
        const int blocks = juce::jlimit (1, numBlocks, events / 2);

        std::printf ("Footswitch 1 of the FCB1010 to the last byte at the target: %d events (presses and releases)\n"
                     "per row. The three rows of a case are interleaved event by event, and the runs without and\n"
                     "with the main window alternate in %d blocks. Microseconds.\n\n", events, blocks);
        std::printf ("%-58s %9s %9s %9s %9s\n", "", "p50", "p99", "p99.9", "max");

        int failures = 0;
        for (int patch : { 1, 2 })
        {
            const int messages = patch == 1 ? 1 : 16;
            const auto name = engine->getPatch (patch)->name;
            onMessageThread ([&] { engine->selectPatch (patch); });

            std::vector<std::int64_t> samples[2][numStreams];
            for (int block = 0; block < blocks; ++block)
            {
                // Both ways in every block, in turns, so that a change of the machine's load
                // over the run falls on both alike.
                for (int turn = 0; turn < 2; ++turn)
                {
                    const bool withWindow = ((block + turn) % 2 == 1);
                    if (withWindow && ! canShowWindow)
                        continue;

                    std::unique_ptr<SwWindow> window;
                    if (withWindow)
                        onMessageThread ([&]
                        {
                            window = std::make_unique<SwWindow>();
                            window->setName (name);
                            window->setVisible (true);
                            engine->selectPatch (patch); // shows the patch on the window
                        });

                    // Let the window appear and paint itself whole before the timing starts.
                    std::this_thread::sleep_for (std::chrono::milliseconds (withWindow ? 500 : 100));

                    const int first = events * block / blocks;
                    const int last = events * (block + 1) / blocks;
                    failures += measure (messages, last - first, samples[withWindow ? 1 : 0]);

                    onMessageThread ([&] { window.reset(); });
                }
            }

            double p99[2] = { 0.0, 0.0 };
            for (int withWindow : { 0, 1 })
            {
                if (samples[withWindow][dispatch].empty())
                {
                    std::printf ("%s, with the main window: no display, not measured\n", name.toRawUTF8());
                    continue;
                }

                std::printf ("%s, %s\n", name.toRawUTF8(), withWindow ? "with the main window" : "without the main window");
                for (int s = 0; s < numStreams; ++s)
                {
                    const auto p = percentiles (samples[withWindow][s]);
                    std::printf ("  %-56s %9.1f %9.1f %9.1f %9.1f\n", streamNames[s], p.p50, p.p99, p.p999, p.max);
                    if (s == dispatch)
                        p99[withWindow] = p.p99;
                }
            }

            if (p99[0] > 0.0 && p99[1] > 0.0)
                std::printf ("  p99 of the dispatch with the window / without it: %.2f\n\n", p99[1] / p99[0]);
            else
                std::printf ("\n");
        }

        if (failures > 0)
            std::printf ("%d events did not complete in time\n", failures);
        return failures > 0 ? 1 : 0;
    }

    /** Plays a press and a release in turn, each to every stream in a rotating order, one
        event at a time, and adds the latencies to the samples. */
    int measure (int messages, int count, std::vector<std::int64_t> (&samples)[numStreams])
    {
        Floor straight (false, messages), locked (true, messages);
        straight.output = timedPorts->openOutput (synth);
        locked.output = timedPorts->openOutput (synth);
        auto straightPort = timedPorts->openInput (straightIn, &straight);
        auto lockedPort = timedPorts->openInput (lockedIn, &locked);
        straightPort->start();
        lockedPort->start();

        const juce::String inputs[numStreams] = { fcb, straightIn, lockedIn };
        for (auto& s : samples)
            s.reserve ((size_t) events);

        const auto press = juce::MidiMessage::noteOn (1, 1, (juce::uint8) 127);
        const auto release = juce::MidiMessage::noteOff (1, 1, (juce::uint8) 0);
        int failures = 0;

        {
            // A few presses first, untimed: the first ones after a change pay for caches.
            for (int i = -warmUpEvents; i < count; ++i)
            {
                const auto& message = (i + warmUpEvents) % 2 == 0 ? press : release;
                for (int k = 0; k < numStreams; ++k)
                {
                    const int stream = ((i + warmUpEvents) / 2 + k) % numStreams; // a press and its release go alike
                    probe.arm (messages);
                    virtualPorts->play (inputs[stream], message);
                    const auto latency = probe.wait();
                    if (latency < 0)
                        ++failures;
                    else if (i >= 0)
                        samples[stream].push_back (latency);
                }

                if (i % 1000 == 0)
                    virtualPorts->clearSent();
            }
        }

        straightPort->stop();
        lockedPort->stop();
        virtualPorts->clearSent();
        return failures;
    }

    static constexpr int numBlocks = 40;
    static constexpr int warmUpEvents = 20;

    const int events;
    bool canShowWindow = false;
    Probe probe;
    std::shared_ptr<CVirtualMidiPorts> virtualPorts = std::make_shared<CVirtualMidiPorts>();
    std::shared_ptr<TimedPorts> timedPorts = std::make_shared<TimedPorts> (virtualPorts, probe);
    SwApplicationView view;
    juce::String fcb, straightIn, lockedIn, synth;
};
} // namespace

int main (int argc, char** argv)
{
    const int events = argc > 1 ? juce::jmax (2, juce::String (argv[1]).getIntValue()) : 100000;

    juce::ScopedJuceInitialiser_GUI juce;
    Benchmark benchmark (events);

    // The message thread runs the application's own loop, which sleeps until a message comes;
    // the benchmark drives the input from a thread of its own.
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
