"use strict";
// No WebRTC in the preview. The preview runs this in every frame as its document is made,
// before any other script: it takes away the peer connection's constructors and the rest of
// their family. A frame that page script makes starts with an empty document that no injected
// script reaches, and the preview has no use for frames, so page script never gets hold of one:
// a frame element's window and document read as null, a frame element put into the document is
// taken out again before the script that put it there can list it among the window's frames,
// and the calls that would write a new document past that check do nothing. The engine itself
// also sends WebRTC traffic through a proxy only, and the preview has none.
(() => {
    for (const name of Object.getOwnPropertyNames(window)) {
        if (/^(webkit)?RTC/.test(name))
            delete window[name];
    }

    for (const Frame of [HTMLIFrameElement, HTMLFrameElement, HTMLObjectElement]) {
        for (const name of ["contentWindow", "contentDocument"])
            Object.defineProperty(Frame.prototype, name, { get: () => null, configurable: false });
    }

    // Mutation events run while the node is being inserted, before control returns.
    document.addEventListener("DOMNodeInserted", (event) => {
        const node = event.target;
        if (!(node instanceof Element))
            return;
        const frames = Array.from(node.querySelectorAll("iframe, frame"));
        if (node.matches("iframe, frame"))
            frames.push(node);
        for (const frame of frames)
            frame.remove();
    }, true);
    // document.open() would drop that listener, and the parser that document.write() feeds
    // inserts without mutation events.
    for (const name of ["open", "write", "writeln"])
        Document.prototype[name] = function () {};
})();
