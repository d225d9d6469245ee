// A processor or, given a processor's address, a view. It prints its own address, and then a line for everything that
// reaches it. Each character on its standard input is a command, and the end of the input makes it quit. A processor
// given an empty address and an endpoint id serves at the address of that id.

#include "tests/support/MessageLoop.h"
#include "tests/vexa/links/remote/RemoteEntities.h"

#include <poll.h>
#include <unistd.h>

#include <iostream>
#include <thread>

namespace
{
using namespace vexa::auto_generated;

void print (const std::string& line)
{
    std::cout << line << std::endl;
}

/** Until the input ends, or obey() says to stop.

    @param report  prints whatever else has changed
*/
void obeyCommands (vexa::ParameterLink& parameters,
                   const std::function<bool (char)>& obey,
                   const std::function<void()>& report = nullptr)
{
    test::ParameterLog log (parameters);

    const auto inputHasEnded = [&]
    {
        std::ranges::for_each (log.recorder.take(), print);

        if (report != nullptr)
            report();

        if (pollfd input { STDIN_FILENO, POLLIN, 0 }; poll (&input, 1, 0) <= 0)
            return false;

        char command = 0;
        return read (STDIN_FILENO, &command, 1) != 1 || ! obey (command);
    };

    std::ignore = test::waitUntil (inputHasEnded, std::chrono::minutes (5));
}

void waitForTheEndOfInput()
{
    for (char ignored = 0; read (STDIN_FILENO, &ignored, 1) == 1;)
        ;
}

void runProcessor (const std::string& endpointId)
{
    auto processor = std::make_unique<test::TestProcessor>();
    processor->parameters.speed.setValue (12.0f);
    const auto endpoint = test::serve (*processor, nullptr, endpointId.empty() ? test::uniqueId() : endpointId);
    print (endpoint->endpointAddress);

    std::size_t numViews = 0;
    bool destroyed = false;

    obeyCommands (
        processor->parameterLink,
        [&, &processor = *processor] (char command)
        {
            if (command == 'a')
                processor.parameters.ducking.setValue (50.0f);
            else if (command == 'f')
                processor.parameters.upperFrequency.setValue (3000.0f);
            else if (command == 'F')
                processor.parameters.upperFrequency.setValue (7777.0f);
            else if (command == 'C')
            {
                endpoint->closeLinks();
                print ("closed");
            }
            else if (command == 'D')
            {
                destroyed = true;
                return false;
            }
            else if (command == 'm')
                processor.parameters.sidechainMonitoringEnabled.setValue (false);
            else if (command == 'l')
            {
                // As a host loading a project might: busy for longer than a call may wait for its answer,
                // and setting a value as it ends, before it hears what came meanwhile.
                print ("busy");
                std::this_thread::sleep_for (std::chrono::seconds (7));
                processor.parameters.ducking.setValue (50.0f);
            }
            else if (command == 'z')
            {
                // As a host might while it loads a project: longer than a call may wait for its answer.
                print ("busy");
                std::this_thread::sleep_for (std::chrono::seconds (7));
            }
            else if (command == 'h')
            {
                // Busy for as long as whoever drives it likes: until the next command, which is then dropped.
                print ("busy");
                char release = 0;
                std::ignore = read (STDIN_FILENO, &release, 1);
            }

            return true;
        },
        [&]
        {
            if (const auto links = processor->views.getViewLinks(); links.size() != numViews)
                print ("views " + std::to_string (numViews = links.size()));
        });

    if (destroyed)
    {
        processor.reset();
        print ("destroyed");
        waitForTheEndOfInput();
    }
}

void runView (const std::string& processorAddress)
{
    test::RemoteView view;
    print (view.endpoint->endpointAddress);
    view.linkTo (processorAddress);

    view.link->getResourcesListener().registerListener (resources::trackName, "peer",
                                                        [] (const auto& name) { print ("track " + name); });

    view.link->getActionsReceiver().registerHandler (actions::enqueueNotification, "peer",
                                                     [] (const auto&, const auto& title, const auto&...)
                                                     { print ("notification " + title); });

    // The view's, which outlive its link.
    auto& parameters = view.link->getParameters();

    obeyCommands (parameters,
                  [&] (char command)
                  {
                      if (view.link == nullptr)
                          return true;

                      if (command == 'd')
                          test::drag (parameters, "ducking", { 70.0f, 71.0f });
                      else if (command == 'r')
                      {
                          // As a hand drags: upper_frequency from 1001 to 1100, a value every few milliseconds.
                          parameters.notifyGesture ("upper_frequency", vexa::ParameterGestureHint::startOfGesture);

                          for (int value = 1001; value <= 1100; ++value)
                          {
                              parameters.setValue ("upper_frequency", (float) value);
                              test::runMessageLoopFor (std::chrono::milliseconds (3));
                          }

                          parameters.notifyGesture ("upper_frequency", vexa::ParameterGestureHint::endOfGesture);
                          print ("dragged");
                      }
                      else if (command == 'b')
                      {
                          parameters.notifyGesture ("speed", vexa::ParameterGestureHint::startOfGesture);
                          parameters.notifyGesture ("ducking", vexa::ParameterGestureHint::startOfGesture);
                          parameters.setValue ("ducking", 72.0f);
                      }
                      else if (command == 's')
                          parameters.setValue ("sidechain_monitoring_enabled", true);
                      else if (command == 'c')
                          view.link->getActionsSender().issueAction (actions::confirmNotification, 42);
                      else if (command == 'u')
                          view.link.reset(); // which says goodbye

                      return true;
                  });
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    if (argc > 1 && *argv[1] != 0)
        runView (argv[1]);
    else
        runProcessor (argc > 2 ? argv[2] : "");
}
