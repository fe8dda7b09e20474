// A tool endpoint built on the official Model Context Protocol SDK's server,
// run without sessions (a tools/call needs no handshake before it), over HTTPS
// with the stand-in's certificate. It checks the shell's tool client against
// framing written by others: POST /mcp answers as server-sent events, POST
// /json/mcp as one JSON message. Any other bearer token than --token gets 401.
//
//   node tests/standin/mcp_sdk_server.mjs --cert C --key K --token T --ready-file F
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { McpServer } from '@modelcontextprotocol/sdk/server/mcp.js';
import { StreamableHTTPServerTransport } from '@modelcontextprotocol/sdk/server/streamableHttp.js';
import { z } from 'zod';

const opts = {};
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const usage = { limit: 1000, used: 1, extra_left: 0, resets_on: '2027-01-01', store: 'spring-garden' };

function toolServer() {
  const server = new McpServer({ name: 'orvane-sdk-standin', version: '1.0.0' }, { capabilities: { logging: {} } });
  server.registerTool('get_connection', { description: 'the connection', inputSchema: { store: z.string().optional() } },
    async ({ store }) => ({
      content: [{ type: 'text', text: 'connected' }],
      structuredContent: { store: store ?? 'spring-garden.myshopify.com', stores: [{ store: 'spring-garden', access_level: 'write' }] },
      _meta: { 'orvane/usage': usage },
    }));
  server.registerTool('get_live_signals', { description: 'live signals, after a log message', inputSchema: { window_minutes: z.number().optional() } },
    async ({ window_minutes }, extra) => {
      await extra.sendNotification({ method: 'notifications/message', params: { level: 'info', data: 'counting visitors' } });
      return {
        content: [{ type: 'text', text: '3 visitors' }],
        structuredContent: { active_sessions: { value: 3 }, window_minutes: window_minutes ?? 5 },
        _meta: { 'orvane/usage': usage },
      };
    });
  server.registerTool('remove_store', { description: 'fails as a tool error', inputSchema: { store: z.string() } },
    async () => ({ content: [{ type: 'text', text: 'that store is not on the connection' }], isError: true,
      _meta: { 'orvane/usage': usage, 'orvane/error': { kind: 'store_gone' } } }));
  return server;
}

const https = createServer({ cert: readFileSync(opts.cert), key: readFileSync(opts.key) }, async (req, res) => {
  const json = req.url === '/json/mcp';
  if (req.method !== 'POST' || !(json || req.url === '/mcp')) {
    res.writeHead(404).end();
    return;
  }
  if (req.headers.authorization !== `Bearer ${opts.token}`) {
    res.writeHead(401, { 'content-type': 'application/json', 'www-authenticate': 'Bearer error="invalid_token"' });
    res.end('{"error":"invalid_token"}');
    return;
  }
  const chunks = [];
  for await (const c of req) chunks.push(c);
  let body;
  try {
    body = JSON.parse(Buffer.concat(chunks).toString('utf8'));
  } catch {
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
