/*
 * Holds two complete HTML pages as constant strings, ready to be sent as they stand, with no
 * placeholders to fill in. The include matters for linking: constants at namespace scope are
 * private to their source file unless an extern declaration, here the header's, has been seen
 * first.
 */
#include "tools/devserver/WebPages.h"

namespace velmora::devserver {

// A raw string, so quotes and line breaks need no escapes, but the text must not contain a closing
// parenthesis directly followed by a double quote, which would end it. The style sheet is inside
// the page, so it needs no second request. Several sentences describe what the server does, such
// as passing messages to users switched on to the same channel and keeping the last few chat
// lines; when that behaviour changes, the wording has to change with it.
const char* const kAgreementPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Velmora user agreement</title>
<style>
body { background: #fbfaf6; color: #222; font-family: Helvetica, sans-serif; font-size: 15px;
       margin: 14px 18px; }
h1 { font-size: 22px; margin: 0 0 4px 0; color: #8a1010; }
h2 { font-size: 16px; margin: 16px 0 4px 0; }
p, li { line-height: 1.35; }
p { margin: 4px 0; }
ul { margin: 4px 0; padding-left: 22px; }
.small { color: #666; font-size: 13px; }
</style></head>
<body>
<h1>Velmora user agreement</h1>
<p class="small">Please read this before you switch the box on. You accept it with the
Accept button below; Decline closes the box and nothing is sent.</p>

<h2>1. What Velmora does</h2>
<p>Velmora is a radio box for short video messages. While it is switched on, everything
you record by holding Talk (at most ten seconds of picture and sound) is sent to the server
and shown to every user who is switched on to the same channel at that moment. Channels are
open to anyone; a private channel is only as private as its password.</p>

<h2>2. What others see of you</h2>
<ul>
<li>your video messages, with your nickname and the flag of your country;</li>
<li>the lines you type into the chat, with your nickname;</li>
<li>the place your box reports, shown as a pin on the map of users, when you allow it.</li>
</ul>
<p>Your box is known to the server by a code made from its network address. There are no
accounts and no passwords of users: anyone who can reach the server can send.</p>

<h2>3. What you must not send</h2>
<ul>
<li>anything unlawful where you or the receivers live;</li>
<li>threats, harassment, hatred against people for who they are;</li>
<li>nudity or sexual content, and anything that endangers children;</li>
<li>pictures or the voice of people who have not agreed to be recorded;</li>
<li>other people's private information, or advertising and spam.</li>
</ul>
<p>You alone are responsible for what you send. Messages cannot be called back once they
have gone out.</p>

<h2>4. What is kept</h2>
<p>The server passes messages on and forgets them once they are delivered. It keeps the last
few chat lines, your nickname and country and, when you allow it, your position, for as long
as it runs. Your box keeps your settings, your ignore list and the last message it received,
so that you can play it again.</p>

<h2>5. Ignoring and reporting</h2>
<p>You can ignore the last user you heard: their messages no longer reach you. You can
report abuse from the box; reports name the channel, the time and the sender's nickname.
Users who break these rules can be shut out of the server.</p>

<h2>6. No warranty</h2>
<p>Velmora is offered as it is. The server may be down, messages may be lost or come late,
and the service may change or end at any time.</p>

<p class="small">By pressing Accept you agree to these terms. You will not be asked again on
this box.</p>
</body></html>
)";

// Plain text without a form: the reader is told to write to the operator, so no request comes back
// from this page. It asks for the channel, the time and the sender's name, the same three things
// that section 5 of the agreement lists, and the two should stay in step.
const char* const kReportAbusePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Report abuse</title></head>
<body>
<h1>Report abuse</h1>
<p>To report a message or a user, write down the channel, the time and the sender's name
shown on the box, and send them to the server's operator.</p>
</body></html>
)";

}  // namespace velmora::devserver
