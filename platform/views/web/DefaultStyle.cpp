/*
 * Supplies the base style sheet as one CSS text, with the default display, margins, fonts, lists
 * and table borders of HTML elements. It is constant data, with no code that runs. The include
 * above the definition matters: a const at namespace scope is private to its source file unless
 * declared extern, and the header does that.
 */
#include "platform/views/web/DefaultStyle.h"

namespace velmora::platform {

// By CSS rules, em in a margin counts the element's own font size: where the parent's is 16px, h1
// is 32px and its 0.67em margins are 21.44px, so changing a heading's size moves its margins too.
// The li ul and li ol rules win over ul and ol because they are more specific, which removes the
// outer margins of nested lists. Cells inherit vertical-align from the row and the row from its
// group, so middle is set there. Borders on tables and cells come only with the border attribute.
const char* const kDefaultStyle = R"css(
html, body, div, p, h1, h2, h3, h4, h5, h6, ul, ol, dl, dt, dd, blockquote, pre, center, hr,
address, article, aside, footer, header, main, nav, section, figure, form { display: block; }
head, script, style, title, meta, link, template, noscript[hidden], iframe, object, embed,
option { display: none; }
html { position: relative; }
body { margin: 8px; }
p, blockquote, figure, dl, pre, ul, ol { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
a { color: #0000ee; text-decoration: underline; }
small { font-size: smaller; }
big { font-size: larger; }
pre { white-space: pre; }
pre, code, tt, kbd, samp { font-family: monospace; }
img, input, button, select, textarea, br { display: inline-block; }
hr {
    margin-top: 0.5em; margin-bottom: 0.5em; margin-left: auto; margin-right: auto;
    border-style: inset; border-width: 1px; color: gray;
}
ul, ol { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
li ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
li ol { margin-top: 0; margin-bottom: 0; }
table { display: table; border-collapse: separate; border-spacing: 2px; border-color: gray; }
caption { display: table-caption; text-align: center; }
thead, tbody, tfoot { display: table-row-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
table[border] { border: 1px outset gray; }
table[border] td, table[border] th { border: 1px inset gray; }
)css";

}  // namespace velmora::platform
