#pragma once

// The XML node types of the document parser, named without pulling the whole XML parser into every
// file that only reads the model.

namespace rapidxml {
template <class Ch>
class xml_node;
template <class Ch>
class xml_attribute;
}  // namespace rapidxml

namespace glyphcast {

using XmlNode = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;

}  // namespace glyphcast
