# JUCE's own CMake functions compile every module again for each target that uses it. Here they are compiled once:
#
#   juce        all the modules, for the plug-in and its unit tests
#   juce_base   all but juce_audio_processors, which the test host compiles again with hosting switched on

find_path(JUCE_MODULES_DIR juce_core/juce_core.h PATH_SUFFIXES share/juce/modules REQUIRED)
find_path(FST_INCLUDE_DIR fst.h PATH_SUFFIXES pluginterfaces/fst REQUIRED)
pkg_check_modules(juceLibraries REQUIRED IMPORTED_TARGET
                  freetype2 libpng libjpeg zlib flac ogg vorbis vorbisenc vorbisfile gl)

set(juceModules
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra juce_opengl
    juce_audio_basics juce_audio_formats juce_audio_processors juce_dsp juce_analytics)

add_library(juce_headers INTERFACE)
target_include_directories(juce_headers SYSTEM INTERFACE
                           "${JUCE_MODULES_DIR}" "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
list(TRANSFORM juceModules REPLACE ".+" "JUCE_MODULE_AVAILABLE_\\0=1" OUTPUT_VARIABLE availableModules)
target_compile_definitions(juce_headers INTERFACE
    ${availableModules}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    LINUX=1
    $<$<CONFIG:Debug>:_DEBUG=1>)

function(add_juce_library name)
    list(TRANSFORM ARGN REPLACE ".+" "${JUCE_MODULES_DIR}/\\0/\\0.cpp" OUTPUT_VARIABLE sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE -w)
    target_link_libraries(${name} PUBLIC juce_headers)
endfunction()

set(baseModules ${juceModules})
list(REMOVE_ITEM baseModules juce_audio_processors)
add_juce_library(juce_base ${baseModules})
target_include_directories(juce_base SYSTEM PRIVATE ${juceLibraries_INCLUDE_DIRS})
target_link_libraries(juce_base PUBLIC ${juceLibraries_LINK_LIBRARIES} Threads::Threads ${CMAKE_DL_LIBS})

add_juce_library(juce juce_audio_processors)
target_link_libraries(juce PUBLIC juce_base)

# add_mended_header(library source name [wrong right]...): an interface library that puts a corrected copy of an
# installed header or source on the include path, under a name of our choice. The copy is in the library's folder.
function(add_mended_header library source name)
    file(READ "${source}" text)

    # By index, since a list would split a correction at its semicolons.
    math(EXPR last "${ARGC} - 1")
    foreach(index RANGE 3 ${last} 2)
        math(EXPR next "${index} + 1")
        string(REPLACE "${ARGV${index}}" "${ARGV${next}}" text "${text}")
    endforeach()

    set(folder "${PROJECT_BINARY_DIR}/${library}")
    file(GENERATE OUTPUT "${folder}/${name}" CONTENT "${text}")

    if(NOT TARGET ${library})
        add_library(${library} INTERFACE)
        target_include_directories(${library} INTERFACE "${folder}")
    endif()
endfunction()

# The free VST2 headers, under the names that JUCE includes. JUCE would write past the end of two of their structures:
# it counts on eight inline speakers, and adds a terminator to a pin's longest short label.
foreach(header fst.h aeffect.h aeffectx.h)
    add_mended_header(vst2_headers "${FST_INCLUDE_DIR}/${header}" pluginterfaces/vst2.x/${header}
                      "speakers[]" "speakers[8]" "MaxShortLabelLen, 8" "MaxShortLabelLen, 7")
endforeach()

# JUCE's VST3 client copies a vector for each input bus of each block, which allocates on the audio thread.
set(header juce_audio_processors/format_types/juce_VST3Common.h)
add_mended_header(vst3_headers "${JUCE_MODULES_DIR}/${header}" ${header}
                  "const auto mapping = map[busIndex]" "const auto& mapping = map[busIndex]")

# JUCE's VST3 client holds back what the plug-in reports off the message thread until the end of the next block, and
# then tells the host of it as the plug-in's own change, even after a restore that came in between, which it takes
# back. The copy sends nothing from a block while a state is being set, and forgets what it held back once it is set,
# while it still drops what is reported meanwhile. A host may pass on what a block sent before the restore at any time
# after it, so where the host has not yet handed a sent value back to the controller, the copy tells it of every
# restored value with the next block, which it hears after that. A block sends under a lock that it only tries, so
# that a restore knows of everything that a block sent before it. Restores on two threads at once end as one.
set(client juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)
set(setStateBegins "    void setStateInformation (const void* data, int sizeAsInt)\n    {\n")
set(controllerFlagSet "        const ScopedValueSetter<bool> scope (flagToSet, true);\n")
set(setStateEnds "pluginInstance->setStateInformation (data, static_cast<int> (size));\n    }")
set(blockEnds "if (auto* changes = data.outputParameterChanges)\n")
set(changeSent "Steinberg::int32 queueIndex = 0;\n")
set(setValue "    void setParameterValue (Steinberg::int32 paramIndex, float value)\n")
set(parametersSetUp "        cachedParamValues = CachedParamValues { { vstParamIDs.begin(), vstParamIDs.end() } };\n")
set(controllerTakesState "    tresult PLUGIN_API setComponentState (IBStream* stream) override\n")
set(controllerSetsOwnValue "                setParamNormalized (vstParamId, paramValue);\n")

file(READ "${JUCE_MODULES_DIR}/${client}" text)
foreach(wrong IN ITEMS setStateBegins controllerFlagSet setStateEnds blockEnds changeSent setValue parametersSetUp
                       controllerTakesState controllerSetsOwnValue)
    string(FIND "${text}" "${${wrong}}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "JUCE's VST3 client has changed: see whether it still holds back changes across a restore")
    endif()
endforeach()

set(unheard "    // By parameter, the value that blocks last told the host of, and how many times, until the host has handed it
    // as often to the controller: in the upper half the value's bits, in the lower the count.
    std::vector<std::atomic<uint64>> unheardValues;

    // A host may keep what it hears at a coarser resolution than ours.
    static constexpr double mostRoundingByAHost = 1.0e-4;

    static float sentValue (uint64 unheard)
    {
        const auto bits = (uint32) (unheard >> 32);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    static uint32 numUnheard (uint64 unheard) { return (uint32) unheard; }

    std::atomic<uint64>* findUnheard (Vst::ParamID paramID)
    {
        const auto index = findCacheIndexForParamID (paramID);
        return isPositiveAndBelow (index, (int) unheardValues.size()) ? &unheardValues[(size_t) index] : nullptr;
    }

    void noteSentToTheHost (Vst::ParamID paramID, float value)
    {
        auto* unheard = findUnheard (paramID);

        if (unheard == nullptr)
            return;

        auto before = unheard->load();
        uint64 after;

        do
        {
            const auto isAgain = numUnheard (before) > 0 && sentValue (before) == value;
            uint32 bits;
            std::memcpy (&bits, &value, sizeof (bits));
            after = ((uint64) bits << 32) | (isAgain ? numUnheard (before) + 1 : 1);
        } while (! unheard->compare_exchange_weak (before, after));
    }

    void noteHeardByTheHost (Vst::ParamID paramID, double value)
    {
        auto* unheard = findUnheard (paramID);

        if (unheard == nullptr)
            return;

        auto before = unheard->load();

        while (numUnheard (before) > 0 && std::abs (sentValue (before) - value) <= mostRoundingByAHost)
            if (unheard->compare_exchange_weak (before, before - 1))
                return;
    }

    bool isAnySentValueUnheard() const
    {
        return std::any_of (unheardValues.begin(), unheardValues.end(),
                            [] (const auto& unheard) { return numUnheard (unheard.load()) > 0; });
    }

")
set(members "    std::atomic<bool> isSettingState { false }, isResendingRestoredValues { false };
    SpinLock sendingChanges, settingState;
    int numStatesBeingSet = 0;

    // Until the last of the restores that overlap is done, for this and the controller.
    struct StateBeingSet
    {
        StateBeingSet (JuceVST3Component& componentIn, bool& controllerFlagIn)
            : component (componentIn), controllerFlag (controllerFlagIn)
        {
            const SpinLock::ScopedLockType lock (component.settingState);
            ++component.numStatesBeingSet;
            component.isSettingState = controllerFlag = true;
        }

        ~StateBeingSet()
        {
            const SpinLock::ScopedLockType lock (component.settingState);

            if (--component.numStatesBeingSet == 0)
                component.isSettingState = controllerFlag = false;
        }

        JuceVST3Component& component;
        bool& controllerFlag;
    };

    // What the host changed in this call since the restore is its own, and goes back to it as it is.
    void keepTheHostsChanges (Vst::IParameterChanges& changes)
    {
        for (Steinberg::int32 index = 0; index < changes.getParameterCount(); ++index)
            if (auto* queue = changes.getParameterData (index))
                if (auto* param = comPluginInstance->getParamForVSTParamID (queue->getParameterId()))
                    comPluginInstance->setParameterValue (param->getParameterIndex(), param->getValue());
    }

")
set(settled "pluginInstance->setStateInformation (data, static_cast<int> (size));

        const SpinLock::ScopedLockType noBlockSends (sendingChanges);
        comPluginInstance->forAllChangedParameters ([] (Vst::ParamID, float) {});

        // A resend that no block has made yet was dropped with the rest, and what it took back may still come.
        if (comPluginInstance->isAnySentValueUnheard() || isResendingRestoredValues)
        {
            for (auto* parameter : pluginInstance->getParameters())
                comPluginInstance->setParameterValue (parameter->getParameterIndex(), parameter->getValue());

            isResendingRestoredValues = true;
        }
    }")

add_mended_header(vst3_client "${JUCE_MODULES_DIR}/${client}" ${client}
    "${setValue}" "${unheard}${setValue}"
    "${parametersSetUp}" "${parametersSetUp}
        unheardValues = std::vector<std::atomic<uint64>> ((size_t) vstParamIDs.size());\n"
    "${controllerTakesState}" "    // From the host alone: its own value, or one that a block reported, coming back.
    tresult PLUGIN_API setParamNormalized (Vst::ParamID tag, Vst::ParamValue value) override
    {
        if (audioProcessor != nullptr)
            audioProcessor->noteHeardByTheHost (tag, value);

        return EditController::setParamNormalized (tag, value);
    }

${controllerTakesState}"
    "${controllerSetsOwnValue}" "                EditController::setParamNormalized (vstParamId, paramValue);\n"
    "${setStateBegins}" "${members}${setStateBegins}"
    "${controllerFlagSet}" "        const StateBeingSet beingSet (*this, flagToSet);\n"
    "${setStateEnds}" "${settled}"
    "${blockEnds}" "const SpinLock::ScopedTryLockType sending (sendingChanges);
        const bool mayTouchChanges = sending.isLocked() && ! isSettingState;
        const bool maySend = data.outputParameterChanges != nullptr && mayTouchChanges;

        // Also in a call that cannot send, whose changes the resend in a later one would take back.
        if (mayTouchChanges && isResendingRestoredValues && data.inputParameterChanges != nullptr)
            keepTheHostsChanges (*data.inputParameterChanges);

        if (maySend)
            isResendingRestoredValues = false;

        if (auto* changes = data.outputParameterChanges; maySend)\n"
    "${changeSent}" "${changeSent}comPluginInstance->noteSentToTheHost (paramID, value);\n")
set(VST3_CLIENT_SOURCE "${PROJECT_BINARY_DIR}/vst3_client/${client}")
