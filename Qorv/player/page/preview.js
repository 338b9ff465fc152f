"use strict";
// Plays this preview's movie (movie.swf beside the page) in a player that fills the window.
// The page's title tells the window how it went: "loading", then "playing" once the player has
// read the movie's header, or "failed" when the player shows its error screen instead.
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
    polyfills: false,
    autoplay: "on",
    unmuteOverlay: "hidden",
    warnOnUnsupportedContent: true,
    logLevel: "warn",
    // No network: no links opened, no loads or sockets of the movie, no plain-http rewrites,
    // no download of the movie, no full screen.
    openUrlMode: "deny",
    allowNetworking: "none",
    allowScriptAccess: false,
    upgradeToHttps: false,
    socketProxy: [],
    fontSources: [],
    credentialAllowList: [],
    showSwfDownload: false,
    allowFullscreen: false,
    favorFlash: false,
};

window.addEventListener("DOMContentLoaded", () => {
    const report = (state) => {
        if (document.title !== "failed")
            document.title = state;
    };
    const ruffle = window.RufflePlayer.newest();
    if (!ruffle) {
        report("failed");
        return;
    }
    const player = ruffle.createPlayer();
    player.id = "player";
    document.body.appendChild(player);

    if (player.shadowRoot) {
        const watch = new MutationObserver(() => {
            if (player.shadowRoot.querySelector("#panic")) {
                report("failed");
                watch.disconnect();
            }
        });
        watch.observe(player.shadowRoot, { childList: true, subtree: true });
    }
    player.addEventListener("loadedmetadata", () => report("playing"));
    player.ruffle().load({ url: "movie.swf" }).catch(() => report("failed"));
});
