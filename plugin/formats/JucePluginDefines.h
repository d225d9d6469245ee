#pragma once

// What JUCE's format clients tell a host. Projects find the plug-in by the two codes, so those can never change.

// clang-format off
#define JucePlugin_Name                         "vellMirel"
#define JucePlugin_Desc                         "vellMirel"
#define JucePlugin_Manufacturer                 "Korvala"
#define JucePlugin_ManufacturerWebsite          ""
#define JucePlugin_ManufacturerEmail            ""
#define JucePlugin_ManufacturerCode             0x4b6f7276 // 'Korv'
#define JucePlugin_PluginCode                   0x764d6972 // 'vMir'
#define JucePlugin_VersionString                "1.0.0"
#define JucePlugin_VersionCode                  0x10000

#define JucePlugin_IsSynth                      0
#define JucePlugin_IsMidiEffect                 0
#define JucePlugin_WantsMidiInput               0
#define JucePlugin_ProducesMidiOutput           0
#define JucePlugin_EditorRequiresKeyboardFocus  0

#define JucePlugin_Vst3Category                 "Fx|Dynamics"

#define JucePlugin_VSTUniqueID                  JucePlugin_PluginCode
#define JucePlugin_VSTCategory                  kPlugCategEffect

#define JucePlugin_AAXIdentifier                com.korvala.vellmirel
#define JucePlugin_AAXManufacturerCode          JucePlugin_ManufacturerCode
#define JucePlugin_AAXProductId                 JucePlugin_PluginCode
#define JucePlugin_AAXCategory                  AAX_ePlugInCategory_Dynamics
// clang-format on
