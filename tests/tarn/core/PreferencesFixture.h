#pragma once

#include "tarn/core/Product.h"
#include "tarn/core/preferences/PListDictionary.h"
#include "tests/support/MessageLoop.h"

#include <gmock/gmock.h>

namespace test
{
/** Gives a test the product's preferences, opened and empty. */
class PreferencesFixture : public testing::Test
{
protected:
    PreferencesFixture() { reopen(); }

    ~PreferencesFixture() override
    {
        tarn::PreferencesManager::deleteInstance();
        file.getParentDirectory().deleteRecursively();
    }

    void reopen() { preferences.setBundleIdentifier (tarn::product::bundleIdentifier); }

    /** The file as another host would open it now. */
    tarn::PreferencesManager::PListDictionary otherHost() const
    {
        return tarn::PreferencesManager::PListDictionary (file);
    }

    const juce::File file = tarn::PreferencesManager::getFileFor (tarn::product::bundleIdentifier);
    tarn::PreferencesManager& preferences = *tarn::PreferencesManager::getInstance();
};
} // namespace test
