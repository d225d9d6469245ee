#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tarn
{
/** Shows the children of an XML element as sortable rows, with a column for each chosen attribute.

    Rows, columns and attributes that do not exist read as empty, and writing to them does nothing. All sizes follow the
    table's own. Message thread only.
*/
class DataTable : public juce::Component, public juce::TableListBoxModel, public juce::SettableTooltipClient
{
public:
    enum ColourIds
    {
        selectedRowColourId = 0x2004001,
        oddRowColourId = 0x2004002,
        evenRowColourId = 0x2004003,
        cellTextColourId = 0x2004004,
        selectedCellTextColourId = 0x2004005,
        headerBackgroundColourId = 0x2004006,
        headerHighlightColourId = 0x2004007,
        headerTextColourId = 0x2004008,
        headerSortArrowColourId = 0x2004009,
        headerLineColourId = 0x200400a
    };

    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;
        virtual void drawTableRowBackground (juce::Graphics&, int row, bool selected, int lineWidth, DataTable&) = 0;
        virtual void
        drawTableCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected, DataTable&) = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void dataTableSelectionChanged (DataTable*) = 0;
    };

    /** The content of a cell, for a column that needs more than text. */
    class CustomComponent : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        /** Makes another of the same kind. */
        virtual std::unique_ptr<CustomComponent> createInstance() = 0;

        /** Called whenever the members below have been set. A component is reused for other rows. */
        virtual void update() = 0;

        DataTable* owner = nullptr;
        int row = 0, columnId = 0;
        bool isRowSelected = false;
    };

    class CustomTableHeaderComponent : public juce::TableHeaderComponent, public juce::SettableTooltipClient
    {};

    struct Column
    {
        int columnId = 1; ///< Rows are sorted by column 1 until the user chooses another.
        juce::String attributeName {};
        juce::String title {};
        int propertyFlags = juce::TableHeaderComponent::defaultFlags;
        float relativeWidth = 1.0f;               ///< As a fraction of the table's width.
        int minimumWidth = 30, maximumWidth = -1; ///< In pixels. A negative maximum sets no limit.
        int justification = juce::Justification::centredLeft;
        std::unique_ptr<CustomComponent> prototype {}; ///< If set, the cells are instances of it.
    };

    DataTable();

    //==============================================================================
    void addColumn (Column&& column);
    void setColumnVisible (int columnId, bool visible) { getHeader().setColumnVisible (columnId, visible); }

    /** The name of the column's attribute. */
    juce::String getColumnName (int columnId) const;

    int getColumnJustification (int columnId) const;
    CustomComponent* getCustomComponentPrototype (int columnId) const;
    bool hasCustomComponent (int columnId) const { return getCustomComponentPrototype (columnId) != nullptr; }

    //==============================================================================
    /** The element stays the caller's, and sorting reorders its children. Call this again when their number changes. */
    void setData (juce::XmlElement* newData);

    juce::String getRowValue (int row, int columnId) const { return getRowValue (getColumnName (columnId), row); }
    juce::String getRowValue (const juce::String& attributeName, int row) const;
    void setCellValue (int columnId, int row, const juce::String& value);

    /** Of the first selected row. */
    juce::String getSelectedRowValue (const juce::String& attributeName) const;
    juce::StringArray getSelectedRowValues (const juce::String& attributeName) const;
    int getNumSelectedRows() const { return table.getNumSelectedRows(); }

    /** The row's attribute "Select". It has nothing to do with which rows are selected. */
    int getRowSelectState (int row) const;
    void setRowSelectState (int row, int value);

    void resetSortOrder() { getHeader().setSortColumnId (primaryColumnId, true); }

    void addListener (Listener* listener);
    void removeListener (Listener* listener) { listeners.remove (listener); }

    //==============================================================================
    /** A fraction of the row height. This and the next three take effect with the next layout or paint. */
    void setFontHeightFactor (float factor) { fontHeightFactor = factor; }
    void setFontName (const juce::String& name) { font.setTypefaceName (name); }

    /** Fractions of the table's height. */
    void setRowHeightFactor (float factor) { rowHeightFactor = factor; }
    void setHeaderHeightFactor (float factor) { headerHeightFactor = factor; }

    void setTableColour (int colourId, juce::Colour colour) { table.setColour (colourId, colour); }
    void setScrollBarColour (int colourId, juce::Colour colour);

    /** In pixels. Zero leaves it to the look-and-feel. */
    void setScrollBarThickness (int thickness) { table.getViewport()->setScrollBarThickness (thickness); }

    /** A new table has had these three called. */
    void showVerticalScrollBarOnly() { table.getViewport()->setScrollBarsShown (true, false); }
    void showOutline() { table.setOutlineThickness (1); }
    void enableMultipleSelection() { table.setMultipleSelectionEnabled (true); }

    juce::TableHeaderComponent& getHeader() const { return table.getHeader(); }
    int getRowHeight() const { return table.getRowHeight(); }
    const juce::Font& getFont() const { return font; }

    //==============================================================================
    void resized() override;
    void setTooltip (const juce::String& tooltip) override;

    int getNumRows() override { return numRows; }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void sortOrderChanged (int newColumnId, bool forwards) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    static constexpr int primaryColumnId = 1;

    const Column* findColumn (int columnId) const;
    juce::XmlElement* findRow (int row) const;
    void sortRows();
    void updateFont();

    juce::ListenerList<Listener> listeners;
    juce::TableListBox table;
    std::vector<Column> columns;
    juce::XmlElement* data = nullptr;
    int numRows = 0;
    int sortColumnId = primaryColumnId;
    bool sortForwards = true;
    juce::Font font { "korvala", 14.0f, juce::Font::plain };
    float fontHeightFactor = 0.7f, rowHeightFactor = 0.15f, headerHeightFactor = 0.16f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataTable)
};
} // namespace tarn
