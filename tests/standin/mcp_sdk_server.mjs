// A tool endpoint built on the official Model Context Protocol SDK's server,
// run without sessions (a tools/call needs no handshake before it), over HTTPS
// with the stand-in's certificate. It checks the shell's tool client against
// framing written by others: POST /mcp answers as server-sent events, POST
// /json/mcp as one JSON message. Any other bearer token than --token gets 401.
// Its tool errors speak as the service does (tests/standin/faults.json), and
// POST /_control/fault {"fault", "tool"?, "times"?, "retry_after_secs"?} makes
// the next call of that tool (of any tool without one) answer with that fault.
//
//   node tests/standin/mcp_sdk_server.mjs --cert C --key K --token T --ready-file F
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { McpServer } from '@modelcontextprotocol/sdk/server/mcp.js';
import { StreamableHTTPServerTransport } from '@modelcontextprotocol/sdk/server/streamableHttp.js';
import { z } from 'zod';

const opts = {};
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const usage = {
  limit: 1000, used: 1, extra_left: 0, resets_on: '2027-01-01', store: 'spring-garden',
  settings_url: 'https://admin.shopify.com/store/spring-garden/apps/orvane/app/settings/mcp',
};
const FAULTS = JSON.parse(readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'faults.json'), 'utf8')).tool;
const pending = [];

// A tool result refusing the call as the service does.
function toolFault(name, store, wait) {
  const faultRow = FAULTS[name];
  const secs = wait ?? faultRow.wait;
  const text = faultRow.text.replaceAll('{wait}', String(secs)).replaceAll('{store}', store)
    .replaceAll('{limit}', String(usage.limit)).replaceAll('{resets}', '1');
  const error = secs === undefined ? { reason: faultRow.reason } : { reason: faultRow.reason, retry_after_secs: secs };
  return { content: [{ type: 'text', text }], isError: true, _meta: { 'orvane/usage': usage, 'orvane/error': error } };
}

function takeFault(tool) {
  const i = pending.findIndex((f) => f.tool === undefined || f.tool === tool);
  if (i < 0) return null;
  const entry = pending[i];
  entry.times = (entry.times ?? 1) - 1;
  if (entry.times <= 0) pending.splice(i, 1);
  return entry;
}

// Every tool answers a fault set for it before doing its own work.
const withFaults = (tool, work) => async (args, extra) => {
  const fault = takeFault(tool);
  return fault ? toolFault(fault.fault, args?.store ?? usage.store, fault.retry_after_secs) : work(args, extra);
};

function toolServer() {
  const server = new McpServer({ name: 'orvane-sdk-standin', version: '1.0.0' }, { capabilities: { logging: {} } });
  server.registerTool('get_connection', { description: 'the connection', inputSchema: { store: z.string().optional() } },
    withFaults('get_connection', async ({ store }) => ({
      content: [{ type: 'text', text: 'connected' }],
      structuredContent: { store: store ?? 'spring-garden.myshopify.com', stores: [{ store: 'spring-garden', access_level: 'write' }] },
      _meta: { 'orvane/usage': usage },
    })));
  server.registerTool('get_live_signals', { description: 'live signals, after a log message', inputSchema: { window_minutes: z.number().optional() } },
    withFaults('get_live_signals', async ({ window_minutes }, extra) => {
      await extra.sendNotification({ method: 'notifications/message', params: { level: 'info', data: 'counting visitors' } });
      return {
        content: [{ type: 'text', text: '3 visitors' }],
        structuredContent: { active_sessions: { value: 3 }, window_minutes: window_minutes ?? 5 },
        _meta: { 'orvane/usage': usage },
      };
    }));
  server.registerTool('remove_store', { description: 'the store is never on the connection', inputSchema: { store: z.string() } },
    withFaults('remove_store', async ({ store }) => toolFault('store_gone', store)));
  return server;
}

// The request's body as JSON, or undefined when it is not JSON.
async function jsonBody(req) {
  const chunks = [];
  for await (const c of req) chunks.push(c);
  try {
    return JSON.parse(Buffer.concat(chunks).toString('utf8'));
  } catch {
    return undefined;
  }
}

const https = createServer({ cert: readFileSync(opts.cert), key: readFileSync(opts.key) }, async (req, res) => {
  const json = req.url === '/json/mcp';
  if (req.method === 'POST' && req.url === '/_control/fault') {
    const entry = await jsonBody(req);
    if (!entry || !(entry.fault in FAULTS)) {
      res.writeHead(400, { 'content-type': 'application/json' }).end(JSON.stringify({ error: 'unknown fault' }));
      return;
    }
    pending.push(entry);
    res.writeHead(200, { 'content-type': 'application/json' }).end('{"ok":true}');
    return;
  }
  if (req.method !== 'POST' || !(json || req.url === '/mcp')) {
    res.writeHead(404).end();
    return;
  }
  if (req.headers.authorization !== `Bearer ${opts.token}`) {
    res.writeHead(401, { 'content-type': 'application/json', 'www-authenticate': 'Bearer error="invalid_token"' });
    res.end('{"error":"invalid_token"}');
    return;
  }
  const body = await jsonBody(req);
  if (body === undefined) {
    res.writeHead(400).end();
    return;
  }
  // One server and transport per request: nothing is kept between calls.
  const server = toolServer();
  const transport = new StreamableHTTPServerTransport({ sessionIdGenerator: undefined, enableJsonResponse: json });
  res.on('close', () => { transport.close(); server.close(); });
  await server.connect(transport);
  await transport.handleRequest(req, res, body);
});

https.listen(0, '127.0.0.1', () => {
  const info = JSON.stringify({ port: https.address().port });
  writeFileSync(opts['ready-file'] + '.tmp', info);
  renameSync(opts['ready-file'] + '.tmp', opts['ready-file']);
});

// Stop with the process that started us.
const parent = process.ppid;
setInterval(() => { if (process.ppid !== parent) process.exit(0); }, 500).unref();
process.on('SIGTERM', () => process.exit(0));
