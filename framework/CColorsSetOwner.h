#pragma once

#include <juce_core/juce_core.h>

#include <set>

/** A library of colours (32-bit ARGB), distinct and in ascending order of their value. */
using CColourSet = std::set<juce::uint32>;

/** The owner of colour sets, through which the colour rows edit a set and repaint the
    elements that use its colours. */
class CColorsSetOwner
{
public:
    virtual ~CColorsSetOwner() = default;

    virtual void resetColourSet (CColourSet* set) = 0;
    virtual juce::uint32 getDefaultColour (CColourSet* set) = 0;
    virtual void addColour (CColourSet* set, juce::uint32 colour) = 0;
    virtual void replaceColour (CColourSet* set, juce::uint32 oldColour, juce::uint32 newColour) = 0;
    virtual void removeColour (CColourSet* set, juce::uint32 colour) = 0;
    virtual void removeAllColours (CColourSet* set) = 0;
};
