/*
 * Shows the children of an XML element as table rows, with an attribute for each column, and sorts
 * by reordering those children in the tree itself. A column id leads through findColumn() to the
 * attribute name, and a row number through findRow() to the element. Since a sort moves the
 * elements, a row number holds only until the next one. The look-and-feel draws rows and cells,
 * while a column with a prototype gets components from refreshComponentForCell(). Listeners hear
 * of changes to the selection.
 */
#include "tarn/gui/tables/DataTable.h"

#include "tarn/gui/lookandfeel/LookAndFeel.h"
#include "tarn/gui/themes/KorvalaLookAndFeel.h"

#include <algorithm>

namespace tarn
{
namespace
{
constexpr auto idAttribute = "ID";
constexpr auto selectAttribute = "Select";
constexpr int initialSize = 100;
constexpr int columnSeparatorWidth = 1;

/** Natural order of one attribute, and of the "ID" among equals. */
struct RowOrder
{
    static int compare (const juce::XmlElement& a, const juce::XmlElement& b, juce::StringRef attribute)
    {
        // Digits are compared as numbers, so item2 comes before item10. A missing attribute counts
        // as empty text.
        return a.getStringAttribute (attribute).compareNatural (b.getStringAttribute (attribute));
    }

    int compareElements (const juce::XmlElement* a, const juce::XmlElement* b) const
    {
        const auto byColumn = compare (*a, *b, attributeName);
        const auto order = byColumn != 0 ? byColumn : compare (*a, *b, idAttribute);
        // The direction turns the ID round as well: equal rows with the IDs 2 and 10 come as 2, 10
        // forwards and as 10, 2 backwards.
        return forwards ? order : -order;
    }

    juce::String attributeName;
    bool forwards;
};
} // namespace

DataTable::DataTable()
{
    table.setModel (this);
    table.setHeader (std::make_unique<CustomTableHeaderComponent>());
    addAndMakeVisible (table);

    showVerticalScrollBarOnly();
    resetSortOrder();
    enableMultipleSelection();
    showOutline();
    // Gives addColumn() a width to take fractions of: 0.25 of 100 makes 25 pixels, until resized()
    // works it out again.
    setSize (initialSize, initialSize);
}

//==============================================================================
void DataTable::addColumn (Column&& newColumn)
{
    const auto& column = columns.emplace_back (std::move (newColumn));

    getHeader().addColumn (column.title, column.columnId, proportionOfWidth (column.relativeWidth), column.minimumWidth,
                           column.maximumWidth, column.propertyFlags);

    // The tooltip is read now, so one that the table is given later does not reach this prototype.
    // A prototype with its own keeps it.
    if (column.prototype != nullptr && column.prototype->getTooltip().isEmpty())
        column.prototype->setTooltip (getTooltip());
}

const DataTable::Column* DataTable::findColumn (int columnId) const
{
    // Column ids have to be unique, as only the first match is found.
    const auto column = std::ranges::find (columns, columnId, &Column::columnId);
    return column != columns.end() ? &*column : nullptr;
}

juce::String DataTable::getColumnName (int columnId) const
{
    const auto* column = findColumn (columnId);
    // An unknown id gives an empty name, under which setCellValue() writes nothing.
    return column != nullptr ? column->attributeName : juce::String();
}

int DataTable::getColumnJustification (int columnId) const
{
    const auto* column = findColumn (columnId);
    return column != nullptr ? column->justification : juce::Justification::centredLeft;
}

DataTable::CustomComponent* DataTable::getCustomComponentPrototype (int columnId) const
{
    const auto* column = findColumn (columnId);
    return column != nullptr ? column->prototype.get() : nullptr;
}

//==============================================================================
void DataTable::setData (juce::XmlElement* newData)
{
    data = newData;
    // Counted before sortRows() makes the table update its content. After children have been added
    // or removed, setData() has to be called again. A null element leaves no rows.
    numRows = data != nullptr ? data->getNumChildElements() : 0;
    sortRows();
}

void DataTable::sortRows()
{
    if (data != nullptr)
        for (auto order : { RowOrder { getColumnName (primaryColumnId), true },
                            RowOrder { getColumnName (sortColumnId), sortForwards } })
            data->sortChildElements (order, true);

    // This also deselects the rows that are gone, and then a listener may do anything.
    table.repaint();
    table.updateContent();
}

void DataTable::sortOrderChanged (int newColumnId, bool forwards)
{
    // The header reports 0 when no column is sorted. The last order then stays.
    if (newColumnId == 0)
        return;

    sortColumnId = newColumnId;
    sortForwards = forwards;
    sortRows();
}

juce::XmlElement* DataTable::findRow (int row) const
{
    // The list box uses -1 for no row, which must not reach getChildElement(). A row past the end
    // gives null there. Each call walks the children from the first one, so the cost grows with
    // the row number.
    return data != nullptr && row >= 0 ? data->getChildElement (row) : nullptr;
}

juce::String DataTable::getRowValue (const juce::String& attributeName, int row) const
{
    const auto* element = findRow (row);
    return element != nullptr ? element->getStringAttribute (attributeName) : juce::String();
}

void DataTable::setCellValue (int columnId, int row, const juce::String& value)
{
    const auto attributeName = getColumnName (columnId);

    if (auto* element = findRow (row); element != nullptr && attributeName.isNotEmpty())
    {
        element->setAttribute (attributeName, value);
        // Repainted but not sorted again: the row keeps its place even if the value belongs to the
        // sort column.
        table.repaintRow (row);
    }
}

juce::String DataTable::getSelectedRowValue (const juce::String& attributeName) const
{
    // Without a selection the row is -1, and the result is empty.
    return getRowValue (attributeName, table.getSelectedRow());
}

juce::StringArray DataTable::getSelectedRowValues (const juce::String& attributeName) const
{
    juce::StringArray values;

    // Goes through the selection in ascending row order. A row without an element is skipped, but
    // one without the attribute adds an empty string, so the lists for two attributes match entry
    // by entry.
    for (int i = 0; i < getNumSelectedRows(); ++i)
        if (const auto* element = findRow (table.getSelectedRow (i)))
            values.add (element->getStringAttribute (attributeName));

    return values;
}

int DataTable::getRowSelectState (int row) const
{
    // This state is an attribute of the row, apart from the list box's selection, and so moves
    // with the row in a sort. Without the attribute it is 0.
    return getRowValue (selectAttribute, row).getIntValue();
}

void DataTable::setRowSelectState (int row, int value)
{
    if (auto* element = findRow (row))
        element->setAttribute (selectAttribute, value);
}

void DataTable::addListener (Listener* listener)
{
    // The listener list ignores a listener that it already holds.
    if (listener != nullptr)
        listeners.add (listener);
}

void DataTable::selectedRowsChanged (int)
{
    // The checker ends the round if a listener deletes this table.
    listeners.callChecked (BailOutChecker (this), [this] (Listener& l) { l.dataTableSelectionChanged (this); });
}

//==============================================================================
void DataTable::setScrollBarColour (int colourId, juce::Colour colour)
{
    table.getVerticalScrollBar().setColour (colourId, colour);
    table.getHorizontalScrollBar().setColour (colourId, colour);
}

void DataTable::setTooltip (const juce::String& tooltip)
{
    juce::SettableTooltipClient::setTooltip (tooltip);
    table.setTooltip (tooltip);
    // The cast relies on the header that the constructor installed, so no header of another type
    // may take its place.
    static_cast<CustomTableHeaderComponent&> (getHeader()).setTooltip (tooltip);
}

void DataTable::resized()
{
    table.setHeaderHeight (proportionOfHeight (headerHeightFactor));

    // The header keeps each width between the column's minimum and maximum, so the columns may not
    // fill the table exactly.
    for (const auto& column : columns)
        getHeader().setColumnWidth (column.columnId, proportionOfWidth (column.relativeWidth));

    table.setBounds (getLocalBounds());
    table.setRowHeight (proportionOfHeight (rowHeightFactor));
}

// Keeps the typeface and fits the height to the row under the first look-and-feel, and takes the
// font by its id under the second. With neither, the font stays as it was.
void DataTable::updateFont()
{
    if (auto* theme = dynamic_cast<KorvalaLookAndFeel*> (&getLookAndFeel()))
        font = theme->getFont (font.getTypefaceName(), (float) getRowHeight() * fontHeightFactor, juce::Font::plain);
    else if (auto* framework = dynamic_cast<LookAndFeel*> (&getLookAndFeel()))
        font = framework->getFontForId (LookAndFeel::normal);
}

void DataTable::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        // Renewed for each row, since the row height or the look-and-feel may have changed since
        // the last paint.
        updateFont();
        methods->drawTableRowBackground (g, row, selected, columnSeparatorWidth, *this);
    }
}

void DataTable::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    // Without data no cell is drawn, though row backgrounds still are.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()); methods != nullptr && data != nullptr)
    {
        updateFont();
        methods->drawTableCell (g, row, columnId, width, height, selected, *this);
    }
}

juce::Component* DataTable::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    // The list box hands the component over: whatever is not returned has to be deleted.
    std::unique_ptr<juce::Component> held (existing);
    auto* prototype = getCustomComponentPrototype (columnId);

    // Returning here deletes the component of a cell that no longer needs one.
    if (prototype == nullptr)
        return nullptr;

    // A null component fails the cast too, so this covers an empty cell as well as a component of
    // another type, which the assignment deletes.
    if (dynamic_cast<CustomComponent*> (existing) == nullptr)
        held = prototype->createInstance();

    auto& cell = static_cast<CustomComponent&> (*held);
    // A reused component may have served another row, so its whole state is set again, and before
    // update() is called.
    cell.owner = this;
    cell.columnId = columnId;
    cell.row = row;
    cell.isRowSelected = table.isRowSelected (row);
    cell.update();
    return held.release();
}
} // namespace tarn
