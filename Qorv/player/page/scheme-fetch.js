"use strict";
// This engine's fetch() cannot read the page's own URL scheme, and the player fetches its
// WebAssembly and the movie with it. XMLHttpRequest can: fetches of this page's scheme are
// answered through it, with a Response that carries the requested URL (the player judges the
// movie's origin by it). Other fetches are refused: the preview reaches no network; data: and
// blob: URLs stay local and keep the engine's own fetch.
(() => {
    const ownScheme = window.location.protocol;
    const engineFetch = window.fetch.bind(window);
    const failure = (url) => new TypeError("Failed to fetch " + url);

    window.fetch = function (resource, init) {
        let url;
        try {
            url = new URL(resource instanceof Request ? resource.url : String(resource), document.baseURI);
        } catch (error) {
            return Promise.reject(failure(String(resource)));
        }
        if (url.protocol === "data:" || url.protocol === "blob:")
            return engineFetch(resource, init);
        const method = String((init && init.method) || (resource instanceof Request ? resource.method : "GET"));
        if (url.protocol !== ownScheme || method.toUpperCase() !== "GET")
            return Promise.reject(failure(url.href));

        return new Promise((resolve, reject) => {
            const request = new XMLHttpRequest();
            request.open("GET", url.href);
            request.responseType = "arraybuffer";
            request.onload = () => {
                const body = request.response || new ArrayBuffer(0);
                const headers = new Headers({
                    "Content-Type": request.getResponseHeader("Content-Type") || "application/octet-stream",
                    "Content-Length": String(body.byteLength),
                });
                const status = request.status >= 200 && request.status <= 599 ? request.status : 200;
                const response = new Response(body, { status: status, headers: headers });
                Object.defineProperty(response, "url", { value: url.href });
                resolve(response);
            };
            request.onerror = () => reject(failure(url.href));
            request.onabort = request.onerror;
            request.send();
        });
    };
})();
